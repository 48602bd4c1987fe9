/*
 * Keeps the ten channel slots and takes a sound name from archive entry to a running
 * CVorbisPlayer. OpenSoundChannel picks a free slot, empties whatever was left in it and loads the
 * main and loop entries through LoadEntry. PlaySoundChannel then builds a player over the readers
 * held in that slot. UpdateSoundChannels reaps finished players on each frame, calling the finish
 * listener first. Every slot write happens under slotsMutex_, and every slot is emptied through
 * TakeChannel so that the moved-out channel is destroyed after the lock is released.
 */
#include "sound/SoundChannelTable.h"

#include <mutex>

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"

namespace vosk {
namespace {

// Fades of whole channels: one percent every two ticks, two seconds from full volume.
constexpr i32 kChannelFadeStep = 1;
constexpr i32 kChannelFadeInterval = 2;

}  // namespace

SoundSources SoundSourcesFromArchives(ArchiveSet& archives) {
    SoundSources sources;
    // The lambda holds a reference to `archives`, so the set must outlive every call made through
    // these sources.
    sources.archive = [&archives](int kind) -> FileReader* { return archives.Get(kind); };
    sources.soundKey = archives.Keys().dataKeys[kSoundDataKey];
    return sources;
}

SoundChannelTable::SoundChannelTable(CVorbisPlayer::Environment environment)
    : environment_(environment) {}

SoundChannelTable::~SoundChannelTable() {
    FreeSoundChannels();
}

void SoundChannelTable::SetSources(SoundSources sources) {
    sources_ = std::move(sources);
}

void SoundChannelTable::SetFinishListener(std::function<void(int)> listener) {
    finishListener_ = std::move(listener);
}

FileReader* SoundChannelTable::Archive(int kind) const {
    if (kind < 0 || kind >= kArchiveKindCount || !sources_.archive) return nullptr;
    return sources_.archive(kind);
}

CSoundDevice& SoundChannelTable::Device() const {
    return environment_.device ? *environment_.device : GetSoundDevice();
}

int SoundChannelTable::FindFreeSoundChannel() {
    if (!Device().IsReady()) return -1;
    // The search starts one past cursor_ and wraps. With cursor_ at 9, indices 0, 1, …, 9 are
    // tried in that order, so the slot handed out last is tried last.
    for (int i = 1; i <= kChannelCount; ++i) {
        const int index = (cursor_ + i) % kChannelCount;
        // A slot counts as free when it has no player, even if readers remain from an open that
        // never got a player.
        if (!channels_[index].player) {
            cursor_ = index;
            return index;
        }
    }
    return -1;
}

SoundChannelTable::Channel SoundChannelTable::TakeChannel(int index) {
    std::lock_guard lock(slotsMutex_);
    return std::move(channels_[index]);
}

std::unique_ptr<FileReader> SoundChannelTable::LoadEntry(FileReader* archive,
                                                         const std::string& name, std::string* why,
                                                         std::string* file) {
    // Every failure returns null and, when `why` is given, stores the described reason there.
    const auto fail = [why](const EntryFailure& failure) {
        if (why) *why = DescribeFailure(failure);
        return nullptr;
    };
    if (!archive) return fail({"", "no archive is open"});
    if (name.empty()) return fail({"", "no file is named"});
    if (!archive->OpenEntry(name)) return fail(archive->LastFailure());
    if (file) *file = archive->EntryFile();
    auto reader = std::make_unique<ArcFourDummyFileReader>();
    // An empty key is passed as null.
    const char* key = sources_.soundKey.empty() ? nullptr : sources_.soundKey.c_str();
    const bool loaded = reader->Load(archive, key);
    (void)archive->CloseEntry();
    if (!loaded) return fail(reader->LastFailure());
    return reader;
}

void SoundChannelTable::ReadLoopRecord(FileReader* archive, const std::string& mainName,
                                       SoundLoopInfo* record) {
    *record = SoundLoopInfo{};
    // The loop record is a side entry named after the main name. When that entry is missing, the
    // record keeps its defaults.
    std::unique_ptr<FileReader> side = LoadEntry(archive, SoundLoopFileName(mainName));
    if (!side) return;
    u8 bytes[SoundLoopInfo::kFileSize] = {};
    u32 got = 0;
    // Reads may come back short, so the loop goes on until the record's size is reached or a read
    // gives 0 or less. Parse gets however many bytes arrived.
    while (got < SoundLoopInfo::kFileSize) {
        const i32 n = side->Read(bytes + got, SoundLoopInfo::kFileSize - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    record->Parse(bytes, got);
}

int SoundChannelTable::OpenSoundChannel(int kind, const std::string& name, SoundLoopInfo* record) {
    openFailure_.clear();
    const int index = FindFreeSoundChannel();
    if (index < 0) {
        openFailure_ = DescribeFailure(
            {"", Device().IsReady() ? "all " + std::to_string(kChannelCount) + " channels are busy"
                                    : "no sound device"});
        return -1;
    }
    // Whatever an earlier open left in the slot (readers with no player) is moved out and
    // destroyed here, after TakeChannel has released the lock and before the new channel is built.
    Channel stale = TakeChannel(index);
    stale = Channel{};
    // The name splits at its last colon: "a:b" gives main "a" and loop "b". Without a colon, the
    // whole name is the main file and there is no loop.
    const size_t colon = name.rfind(':');
    const std::string mainName = colon == std::string::npos ? name : name.substr(0, colon);
    const std::string loopName = colon == std::string::npos ? "" : name.substr(colon + 1);
    FileReader* archive = Archive(kind);
    Channel channel;
    channel.mainReader = LoadEntry(archive, mainName, &openFailure_, &channel.archiveFile);
    // On failure the slot stays empty and openFailure_ holds the reason from LoadEntry.
    if (!channel.mainReader) return -1;
    if (record) ReadLoopRecord(archive, mainName, record);
    // A loop file that is missing leaves the main file to play alone.
    if (!loopName.empty()) channel.loopReader = LoadEntry(archive, loopName);
    std::lock_guard lock(slotsMutex_);
    channels_[index] = std::move(channel);
    return index;
}

int SoundChannelTable::PlaySoundChannel(int kind, const std::string& name, i32 rate, i32 channels,
                                        bool loop, i32 volume, i32 pan,
                                        VoiceLevelRecord* levelRecord, i64 startUs) {
    SoundLoopInfo record;
    const int index = OpenSoundChannel(kind, name, &record);
    if (index < 0) return -1;
    // Between the two locked writes (readers during the open, player below), a locked look-up
    // elsewhere sees the channel with its readers but no player.
    Channel& channel = channels_[index];
    // The player is given the slot's own readers and the loop record read during the open. Its
    // index is returned even if the player reports an error.
    auto player = std::make_unique<CVorbisPlayer>(channel.mainReader.get(),
                                                  channel.loopReader.get(), rate, channels, loop,
                                                  volume, pan, &record, environment_, startUs);
    player->SetLevelRecord(levelRecord);
    player->SetName(name);
    std::lock_guard lock(slotsMutex_);
    channel.player = std::move(player);
    return index;
}

int SoundChannelTable::PlaySoundChannelFadeIn(int kind, const std::string& name, i32 rate,
                                              bool loop, i32 target, i32 pan, i32 step) {
    const int index = PlaySoundChannel(kind, name, rate, 2, loop, 0, pan, nullptr);
    // Any index of 0 or more means a player was stored, even a failed one, so FadeIn is always
    // called on it.
    if (index >= 0) channels_[index].player->FadeIn(target, step);
    return index;
}

void SoundChannelTable::UpdateSoundChannels() {
    for (int i = 0; i < kChannelCount; ++i) {
        CVorbisPlayer* player = channels_[i].player.get();
        // Only finished players are reaped. A slot that has readers but no player is skipped here.
        if (!player || !player->IsFinished()) continue;
        // The listener runs before the slot is emptied, so during the call it can still look up
        // the player at index i.
        if (player->GetNotifyOnFinish() && finishListener_) finishListener_(i);
        // Destroyed here, outside the lock: a player joins its feeder as it goes.
        Channel finished = TakeChannel(i);
    }
}

std::string SoundChannelTable::PlayFailure(int index) const {
    const CVorbisPlayer* player = Player(index);
    if (!player || player->GetError() == CVorbisPlayer::kNoError) return {};
    return DescribeFailure(
        {channels_[index].archiveFile, CVorbisPlayer::DescribeError(player->GetError())});
}

CVorbisPlayer* SoundChannelTable::Player(int index) const {
    return IsIndex(index) ? channels_[index].player.get() : nullptr;
}

void SoundChannelTable::ClearChannelNotify(int index) {
    if (CVorbisPlayer* player = Player(index)) player->SetNotifyOnFinish(false);
}

bool SoundChannelTable::IsChannelPlaying(int index) const {
    const CVorbisPlayer* player = Player(index);
    return player && player->IsActive();
}

void SoundChannelTable::SetChannelPaused(int index, bool paused) {
    if (CVorbisPlayer* player = Player(index)) player->SetPaused(paused);
}

void SoundChannelTable::SetChannelVolume(int index, i32 percent) {
    CVorbisPlayer* player = Player(index);
    // Only a live player with a buffer is changed. While it plays, the volume is set at once.
    // While it fades in, the percent becomes the fade's new target. In any other state nothing
    // happens.
    if (!player || player->IsFinished() || !player->GetBuffer()) return;
    if (player->GetState() == CVorbisPlayer::kPlaying) {
        player->GetBuffer()->SetVolume(percent);
    } else if (player->GetState() == CVorbisPlayer::kFadingIn) {
        player->GetBuffer()->SetFadeTarget(percent);
    }
}

void SoundChannelTable::StopSoundChannel(int index, bool clearNotify) {
    CVorbisPlayer* player = Player(index);
    if (!player) return;
    // The slot is left to UpdateSoundChannels, which frees it once the player counts as finished.
    player->Stop();
    if (clearNotify) player->SetNotifyOnFinish(false);
}

void SoundChannelTable::FadeOutSoundChannel(int index) {
    if (CVorbisPlayer* player = Player(index)) {
        player->FadeOut(kChannelFadeStep, kChannelFadeInterval);
    }
}

void SoundChannelTable::FadeOutAllChannels() {
    for (int i = 0; i < kChannelCount; ++i) FadeOutSoundChannel(i);
}

void SoundChannelTable::StopAllSoundChannels(bool clearNotify) {
    for (int i = 0; i < kChannelCount; ++i) StopSoundChannel(i, clearNotify);
    // The update right after the stops reaps those channels whose players now count as finished.
    UpdateSoundChannels();
}

void SoundChannelTable::ResetSoundChannels() {
    FreeSoundChannels();
    // With the cursor back at 0, the next free search starts at index 1.
    cursor_ = 0;
}

void SoundChannelTable::FreeSoundChannels() {
    // Each taken channel is destroyed at the end of its own loop pass, after TakeChannel has
    // released the lock.
    for (int i = 0; i < kChannelCount; ++i) Channel gone = TakeChannel(i);
}

i64 SoundChannelTable::GetChannelPosition(int index) const {
    const CVorbisPlayer* player = Player(index);
    return player ? player->GetPcmPosition() : -1;
}

bool SoundChannelTable::IsEntryPlaying(const std::string& name) const {
    for (const Channel& channel : channels_) {
        const CVorbisPlayer* player = channel.player.get();
        if (!player || player->IsFinished() || player->GetName() != name) continue;
        const CSoundBuffer* buffer = player->GetBuffer();
        // A buffer that has not started on the mixer, or has stopped, does not count, so a name
        // that was only just opened is not yet reported as playing.
        if (buffer && buffer->HasStarted() && buffer->IsPlaying()) return true;
    }
    return false;
}

bool SoundChannelTable::ProbeVorbisEntry(int kind, const std::string& name,
                                         VorbisStreamInfo* info) {
    // The entry is loaded the same way as for playback and released when the probe returns. No
    // channel is taken.
    std::unique_ptr<FileReader> reader = LoadEntry(Archive(kind), name);
    return reader && ProbeVorbisStream(reader.get(), info);
}

SoundChannelTable& GetSoundChannels() {
    // Static objects are destroyed in the reverse order of their construction, so building the
    // device first makes the table end before it.
    GetSoundDevice();
    static SoundChannelTable table;
    return table;
}

// The process-wide form always starts at the beginning of the sound: startUs keeps its default of
// 0.
int PlaySoundChannel(int kind, const std::string& name, i32 rate, i32 channels, bool loop,
                     i32 volume, i32 pan, VoiceLevelRecord* levelRecord) {
    return GetSoundChannels().PlaySoundChannel(kind, name, rate, channels, loop, volume, pan,
                                               levelRecord);
}

int PlaySoundChannelFadeIn(int kind, const std::string& name, i32 rate, bool loop, i32 target,
                           i32 pan, i32 step) {
    return GetSoundChannels().PlaySoundChannelFadeIn(kind, name, rate, loop, target, pan, step);
}

void UpdateSoundChannels() {
    GetSoundChannels().UpdateSoundChannels();
}

void StopAllSoundChannels(bool clearNotify) {
    GetSoundChannels().StopAllSoundChannels(clearNotify);
}

void FadeOutAllChannels() {
    GetSoundChannels().FadeOutAllChannels();
}

void ResetSoundChannels() {
    GetSoundChannels().ResetSoundChannels();
}

void FreeSoundChannels() {
    GetSoundChannels().FreeSoundChannels();
}

}  // namespace vosk
