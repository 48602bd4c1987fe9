#pragma once
// The ten sound channels through which everything streamed is started, steered and ended. A
// channel index 0 to 9 is the handle other parts keep (-1: none). Opening a channel resolves a
// sound name ("main" or "main:loop") to archive entries, reads the ".saf" loop record beside the
// main file and starts a CVorbisPlayer; the per-frame update deletes finished channels and
// reports those that asked for it.
//
// All table operations run on the main thread. The slots change under the table's own lock, so
// a look-up made under that lock elsewhere sees a whole channel or none; a player is destroyed
// (its feeder joined) only after the lock is let go, so the lock never nests with a player's.
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/Types.h"
#include "sound/CVorbisPlayer.h"
#include "sound/SoundLoopInfo.h"
#include "sound/VoiceLevelRecord.h"

namespace vosk {

class ArchiveSet;
class FileReader;

// Where sounds come from: the archive reader of a kind (0 to 9; null when there is none) and the
// data key stored sound entries are deciphered with (empty: none).
struct SoundSources {
    std::function<FileReader*(int kind)> archive;
    std::string soundKey;
};

// The readers of an opened archive set with its sound data key.
SoundSources SoundSourcesFromArchives(ArchiveSet& archives);

class SoundChannelTable {
  public:
    static constexpr int kChannelCount = 10;

    explicit SoundChannelTable(CVorbisPlayer::Environment environment = {});
    ~SoundChannelTable();
    SoundChannelTable(const SoundChannelTable&) = delete;
    SoundChannelTable& operator=(const SoundChannelTable&) = delete;

    void SetSources(SoundSources sources);
    // Told the index of every finished channel whose notify flag is set, before it is deleted
    // (the shell forwards it to the current scene's OnVoiceFinished).
    void SetFinishListener(std::function<void(int index)> listener);

    // The first free index after the one handed out last (wrapping), or -1 when all are taken
    // or there is no sound device.
    int FindFreeSoundChannel();
    // Takes a channel and loads the main file (and the loop file after a ":") of archive `kind`;
    // with `record`, the main file's ".saf" record goes there. -1 when the main file is missing.
    int OpenSoundChannel(int kind, const std::string& name, SoundLoopInfo* record);
    // Why the last OpenSoundChannel (and so PlaySoundChannel) gave -1, as DescribeFailure tells
    // it (` in "voice.paz": not listed`, `: no sound device`); empty after one that worked.
    const std::string& LastOpenFailure() const { return openFailure_; }
    // Why an opened channel plays nothing: its player's error with the archive its main file came
    // from (` in "se.paz": the file cannot be read as Ogg Vorbis`); empty for a free channel or
    // one whose player has no error.
    std::string PlayFailure(int index) const;
    // Opens a channel and starts its player, `startUs` microseconds into the sound; the index is
    // returned even when the player failed (it is reaped at the next update).
    int PlaySoundChannel(int kind, const std::string& name, i32 rate, i32 channels, bool loop,
                         i32 volume, i32 pan, VoiceLevelRecord* levelRecord = nullptr,
                         i64 startUs = 0);
    // Two channels, volume 0, no level record, then a fade in to `target` by `step` percent.
    int PlaySoundChannelFadeIn(int kind, const std::string& name, i32 rate, bool loop, i32 target,
                               i32 pan, i32 step);

    // Once per frame: reports and deletes finished channels.
    void UpdateSoundChannels();

    // By index; nothing happens for an index outside 0..9 or a free channel.
    void ClearChannelNotify(int index);
    bool IsChannelPlaying(int index) const;
    void SetChannelPaused(int index, bool paused);
    void SetChannelVolume(int index, i32 percent);
    void StopSoundChannel(int index, bool clearNotify);
    void FadeOutSoundChannel(int index);
    void FadeOutAllChannels();
    // Stops every channel and frees them all before returning.
    void StopAllSoundChannels(bool clearNotify);

    void ResetSoundChannels();
    // Deletes every player and reader (exit).
    void FreeSoundChannels();

    // The player of a channel, null for a free one or an index outside 0..9.
    CVorbisPlayer* Player(int index) const;
    // The play position in frames of a channel's player, -1 for a free channel.
    i64 GetChannelPosition(int index) const;
    // Whether a channel plays entry `name` now: its player's sound has started on the mixer.
    bool IsEntryPlaying(const std::string& name) const;
    // The stream header of entry `name` in archive `kind`.
    [[nodiscard]] bool ProbeVorbisEntry(int kind, const std::string& name, VorbisStreamInfo* info);
    int Cursor() const { return cursor_; }

  private:
    struct Channel {
        std::unique_ptr<CVorbisPlayer> player;
        std::unique_ptr<FileReader> mainReader;
        std::unique_ptr<FileReader> loopReader;
        std::string archiveFile;  // where the main file was found ("se.paz", "se1.paz")
    };

    static bool IsIndex(int index) { return index >= 0 && index < kChannelCount; }
    FileReader* Archive(int kind) const;
    CSoundDevice& Device() const;
    // With `file`, the archive file the entry was found in goes there.
    std::unique_ptr<FileReader> LoadEntry(FileReader* archive, const std::string& name,
                                          std::string* why = nullptr, std::string* file = nullptr);
    void ReadLoopRecord(FileReader* archive, const std::string& mainName, SoundLoopInfo* record);
    // Moves the channel out of its slot under the lock; the caller destroys it outside.
    Channel TakeChannel(int index);

    CVorbisPlayer::Environment environment_;
    SoundSources sources_;
    std::function<void(int)> finishListener_;
    std::mutex slotsMutex_;
    std::array<Channel, kChannelCount> channels_;
    int cursor_ = 0;
    std::string openFailure_;
};

// The table of the process, built on first use (after the sound device, so it goes first).
SoundChannelTable& GetSoundChannels();

// The table's operations on the process's table, under the names the rest of the program uses.
int PlaySoundChannel(int kind, const std::string& name, i32 rate, i32 channels, bool loop,
                     i32 volume, i32 pan, VoiceLevelRecord* levelRecord = nullptr);
int PlaySoundChannelFadeIn(int kind, const std::string& name, i32 rate, bool loop, i32 target,
                           i32 pan, i32 step);
void UpdateSoundChannels();
void StopAllSoundChannels(bool clearNotify);
void FadeOutAllChannels();
void ResetSoundChannels();
void FreeSoundChannels();

}  // namespace vosk
