/*
 * Every play request is compared with the spec remembered in the engine context, and the result
 * decides the action: it leaves the channel alone, changes only the level and pan of the playing
 * player, or releases the channel and opens a new one from the sound table. Release and LetMusicGo
 * are the only ways a held channel is given up. OnChannelFinished forgets the indices of channels
 * that end by themselves. ApplySettings and SetBGMVolume recompute levels from the remembered
 * requests and lastBgmVolume_. ResumeSounds replays the context's names, so what already plays
 * under those names goes on unchanged.
 */
#include "script/engine/EngineSound.h"

#include <algorithm>

#include "core/ArchiveSet.h"
#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "storystate/ScriptEngineContext.h"
#include "script/engine/SoundSpec.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundBuffer.h"
#include "sound/SoundChannelTable.h"
#include "storystate/ScriptEngineContext.h"

namespace vosk {
namespace {

// Passed to the table as the rate of music; voices are opened with this rate as well.
constexpr i32 kMusicRate = 44100;
// The rate passed for both effect channels.
constexpr i32 kEffectRate = 22050;

// "ab-001" speaks for "ab", "abc-001" for "abc": the speaker code whose voice switch applies.
std::string SpeakerCode(const std::string& filePart) {
    // "abc-001" has '-' at index 3, so its code is "abc". "ab-001" has '0' there, so its code is
    // "ab". A one-letter name like "a" is shorter than 2 and yields an empty code, so no voice
    // switch is checked for it.
    const size_t length = filePart.size() > 3 && filePart[3] == '-' ? 3 : 2;
    return filePart.size() >= length ? filePart.substr(0, length) : std::string();
}

// The statement volume is taken as written, above 100 or below 0 as well; the level played
// stays within silence and full scale.
i32 EffectiveMusicVolume(i32 specVolume, i32 setting, i32 volume) {
    // Widened to 64 bits because a large statement volume can overflow i32. Example: spec 80,
    // setting 50, volume 100 gives 80*50*100/10000 = 40. A negative statement volume gives 0.
    const i64 level = static_cast<i64>(specVolume) * setting * volume / 10000;
    return static_cast<i32>(std::clamp<i64>(level, 0, 100));
}

}  // namespace

EngineSound::EngineSound(SoundChannelTable* table, const SystemParameters* parameters,
                         EngineTicks* ticks)
    : table_(table), parameters_(parameters), ticks_(ticks) {}

EngineSound::~EngineSound() {
    StopAll();
}

i32 EngineSound::Setting(i32 (SystemParameters::*getter)() const) const {
    // A setting read outside 0..100 is clamped into that range. With no parameters every volume
    // reads as 100.
    return parameters_ ? std::clamp((parameters_->*getter)(), 0, 100) : 100;
}

bool EngineSound::Flag(bool (SystemParameters::*getter)() const) const {
    return parameters_ && (parameters_->*getter)();
}

CVorbisPlayer* EngineSound::Player(int index) const {
    return table_ ? table_->Player(index) : nullptr;
}

std::string& EngineSound::ContextSeName(Effect which) const {
    // Dereferences context_ without a check, so callers must first check that context_ is set, as
    // PlaySE does.
    return which == kSe1 ? context_->se1Filename : context_->se2Filename;
}

void EngineSound::Release(int& index, i32 fadeOut) {
    if (CVorbisPlayer* player = Player(index)) {
        // Cleared first so that the finish of a stopped or fading channel is not reported back
        // under an index the engine has already dropped.
        player->SetNotifyOnFinish(false);
        if (fadeOut < 1) {
            player->Stop();
        } else {
            player->FadeOut(1, fadeOut);
        }
    }
    // Reset even while the old player fades out: the fading sound no longer belongs to the engine.
    index = -1;
}

void EngineSound::LetMusicGo(i32 fadeOut) {
    CVorbisPlayer* player = Player(bgmChannel_);
    // The index and its notify flag are kept only when a fade-out actually starts. With no fade
    // asked for, or a refused fade, the music stops at once.
    if (player && fadeOut >= 1 && player->FadeOut(1, fadeOut)) return;
    Release(bgmChannel_, 0);
}

CVorbisPlayer* EngineSound::SoundingMusic() const {
    CVorbisPlayer* player = Player(bgmChannel_);
    return player && player->GetState() != CVorbisPlayer::kFadingOut ? player : nullptr;
}

void EngineSound::ChangeLevel(CVorbisPlayer* player, i32 oldVolume, i32 newVolume, i32 oldPan,
                              i32 newPan) {
    if (oldVolume != newVolume) player->SetVolume(newVolume);
    if (oldPan != newPan) player->SetPan(newPan);
}

void EngineSound::StopBGM() {
    Release(bgmChannel_, 0);
}

void EngineSound::StopSE(Effect which) {
    Release(seChannel_[which], 0);
}

void EngineSound::StopVoice() {
    // The listener is told only when a voice channel was actually held, so repeated stops do not
    // close the speaker's lips twice.
    const bool wasSet = voiceChannel_ != -1;
    Release(voiceChannel_, 0);
    if (wasSet && onVoiceStop_) onVoiceStop_();
}

void EngineSound::StopAll() {
    StopBGM();
    StopSE(kSe1);
    StopSE(kSe2);
    StopVoice();
}

void EngineSound::StopEveryChannel() {
    StopAll();
    if (table_) table_->StopAllSoundChannels(true);
}

void EngineSound::PlayBGM(const std::string& name, i32 fadeIn, i32 fadeOut, i32 volume,
                          bool inBacklog) {
    // With no context nothing plays at all, because the current music could not be compared or
    // recorded.
    if (!context_) return;
    const i32 setting = Setting(&SystemParameters::GetVolumeBGM);
    const SoundSpec current = SplitSoundSpec(context_->bgmFilename, setting);
    const SoundSpec wanted = SplitSoundSpec(name, setting);
    const i32 effective = EffectiveMusicVolume(wanted.volume, setting, volume);
    // Music fading out is on its way to silence: asked for again, it starts afresh.
    const bool fading = Player(bgmChannel_) && !SoundingMusic();
    // An empty remembered name never counts as the same music, so the first request after a
    // silence always starts a channel.
    const bool same =
        bgmChannel_ >= 0 && !fading && !current.name.empty() && current.name == wanted.name;
    // A fully unchanged request leaves the player alone and only restarts the music clock.
    if (same && volume == lastBgmVolume_ && current.pan == wanted.pan) {
        if (!inBacklog && ticks_) ticks_->Store(ticks_->bgmTicks, 0);
        return;
    }
    if (same) {
        if (CVorbisPlayer* player = Player(bgmChannel_)) {
            if (volume != lastBgmVolume_) {
                lastBgmVolume_ = volume;
                // A positive fadeIn becomes a level fade. Otherwise FinishFade runs first so that
                // a fade still running cannot overwrite the new level.
                if (fadeIn > 0) {
                    player->FadeVolumeTo(effective, fadeIn);
                } else {
                    player->FinishFade();
                    player->SetVolume(effective);
                }
            }
            if (current.pan != wanted.pan) player->SetPan(wanted.pan);
        }
    } else if (Flag(&SystemParameters::GetMuteBGM) || wanted.name.empty() || !table_) {
        LetMusicGo(fadeOut);
        lastBgmVolume_ = volume;
    } else {
        Release(bgmChannel_, fadeOut);
        // The old channel's fade-out and the new channel's fade-in overlap, because the old
        // channel was released with fadeOut just above.
        bgmChannel_ = fadeIn < 1
                          ? table_->PlaySoundChannel(kArchiveBgm, wanted.name, kMusicRate, 2, true,
                                                     effective, wanted.pan)
                          : table_->PlaySoundChannelFadeIn(kArchiveBgm, wanted.name, kMusicRate,
                                                           true, effective, wanted.pan, fadeIn);
        ReportUnplayable("music", wanted.name, bgmChannel_);
        lastBgmVolume_ = volume;
    }
    context_->bgmFilename = name;
    context_->bgmVolume = volume;
    if (!inBacklog && ticks_) ticks_->Store(ticks_->bgmTicks, 0);
}

void EngineSound::PlaySE(Effect which, const std::string& name, bool loop, i32 fadeIn,
                         i32 fadeOut) {
    const i32 setting = Setting(&SystemParameters::GetVolumeSE);
    const SoundSpec wanted = SplitSoundSpec(name, setting);
    int& channel = seChannel_[which];
    if (context_) {
        // The current spec is read before the remembered name is overwritten. Only looping effects
        // are remembered; a one-shot clears the context name.
        std::string& remembered = ContextSeName(which);
        const SoundSpec current = SplitSoundSpec(remembered, setting);
        remembered = loop ? name : std::string();
        CVorbisPlayer* player = Player(channel);
        // A looping effect already playing under the same name keeps its player and gets only its
        // volume and pan changed.
        if (!current.name.empty() && current.name == wanted.name && loop && player) {
            ChangeLevel(player, current.volume, wanted.volume, current.pan, wanted.pan);
            seRequest_[which] = name;
            return;
        }
    }
    Release(channel, fadeOut);
    // The old channel has already been released, so a muted or empty request leaves the effect
    // silent.
    if (Flag(&SystemParameters::GetMuteSE) || wanted.name.empty() || !table_) return;
    const int kind = which == kSe1 ? kArchiveSe : kArchiveSe2;
    channel = fadeIn < 1 ? table_->PlaySoundChannel(kind, wanted.name, kEffectRate, 2, loop,
                                                    wanted.volume, wanted.pan)
                         : table_->PlaySoundChannelFadeIn(kind, wanted.name, kEffectRate, loop,
                                                          wanted.volume, wanted.pan, fadeIn);
    ReportUnplayable("effect", wanted.name, channel);
    seRequest_[which] = name;
}

void EngineSound::ReportUnplayable(const char* what, const std::string& name, int channel) const {
    if (!table_) return;
    // A file that is there but cannot be played gets a channel that ends at once; the author
    // learns of it only here.
    const std::string why = channel < 0 ? table_->LastOpenFailure() : table_->PlayFailure(channel);
    if (channel < 0 || !why.empty())
        Log(std::string("sound: cannot play ") + what + " \"" + name + "\"" + why);
}

bool EngineSound::PlayVoice(const std::string& fileName) {
    StopVoice();
    const std::string file = FileNamePart(fileName);
    if (file.empty()) return false;
    const std::string speaker = SpeakerCode(file);
    // A speaker switched off returns false. Muting or a missing table returns true even though no
    // channel starts.
    if (!speaker.empty() && parameters_ && !parameters_->GetFlagByName(speaker)) return false;
    if (Flag(&SystemParameters::GetMuteVoice) || !table_) return true;
    const SoundSpec request = SplitSoundSpec(fileName, Setting(&SystemParameters::GetVolumeVoice));
    voiceChannel_ = table_->PlaySoundChannel(kArchiveVoice, request.name, kMusicRate, 1, false,
                                             request.volume, request.pan, &voiceLevel_);
    ReportUnplayable("voice", request.name, voiceChannel_);
    voiceRequest_ = fileName;
    return true;
}

i32 EngineSound::MusicLevel(i32 percent) const {
    const i32 setting = Setting(&SystemParameters::GetVolumeBGM);
    const std::string request = context_ ? context_->bgmFilename : std::string();
    return EffectiveMusicVolume(SplitSoundSpec(request, setting).volume, setting, percent);
}

// Stored even when nothing sounds, so the next ApplySettings uses this level. Music that is fading
// out is not touched.
void EngineSound::SetBGMVolume(i32 percent) {
    lastBgmVolume_ = percent;
    if (CVorbisPlayer* player = SoundingMusic()) {
        player->FinishFade();
        player->SetVolume(MusicLevel(percent));
    }
}

void EngineSound::Relevel(int index, i32 percent, bool muted) {
    CVorbisPlayer* player = Player(index);
    if (!player) return;
    if (CSoundBuffer* buffer = player->GetBuffer()) buffer->SetMuted(muted);
    player->SetVolume(percent);
}

void EngineSound::ApplySettings() {
    if (CVorbisPlayer* music = SoundingMusic()) {
        music->FinishFade();
        // The level is taken from the remembered statement volume, so a changed music setting
        // scales it the same way PlayBGM does.
        Relevel(bgmChannel_, MusicLevel(lastBgmVolume_), Flag(&SystemParameters::GetMuteBGM));
    }
    const i32 se = Setting(&SystemParameters::GetVolumeSE);
    for (const Effect which : {kSe1, kSe2}) {
        Relevel(seChannel_[which], SplitSoundSpec(seRequest_[which], se).volume,
                Flag(&SystemParameters::GetMuteSE));
    }
    Relevel(voiceChannel_,
            SplitSoundSpec(voiceRequest_, Setting(&SystemParameters::GetVolumeVoice)).volume,
            Flag(&SystemParameters::GetMuteVoice));
}

void EngineSound::OnChannelFinished(int index) {
    // An index that none of the four channels holds, such as one released earlier, is ignored.
    if (index < 0) return;
    if (index == voiceChannel_) {
        voiceChannel_ = -1;
        if (onVoiceStop_) onVoiceStop_();
    } else if (index == bgmChannel_) {
        bgmChannel_ = -1;
    } else if (index == seChannel_[kSe1]) {
        seChannel_[kSe1] = -1;
    } else if (index == seChannel_[kSe2]) {
        seChannel_[kSe2] = -1;
    }
}

void EngineSound::ResumeSounds() {
    if (!context_) return;
    // Copies are taken because PlayBGM and PlaySE rewrite these context fields while they run.
    const std::string bgm = context_->bgmFilename;
    const std::string se1 = context_->se1Filename;
    const std::string se2 = context_->se2Filename;
    PlayBGM(bgm, -1, -1, context_->bgmVolume, false);
    PlaySE(kSe1, se1, true, 1, 1);
    PlaySE(kSe2, se2, true, 1, 1);
}

}  // namespace vosk
