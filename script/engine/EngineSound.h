#pragma once
// The script engine's four sound channels: the music, two sound effects and the voice of the
// current message. Decides whether a request restarts a channel or only changes its volume or
// pan, applies the volume settings and mute switches, and keeps the playing names in the engine
// context so that a saved game or a closed panel can bring the sound back.
//
// Main thread only. A null table plays nothing; null settings read as full volumes, nothing
// muted and every speaker's voice switched on.
#include <functional>
#include <string>

#include "core/Types.h"
#include "sound/VoiceLevelRecord.h"

namespace vosk {

class CVorbisPlayer;
class ScriptEngineContext;
class SoundChannelTable;
class SystemParameters;
class EngineTicks;

class EngineSound {
  public:
    // The first or the second effect channel.
    enum Effect : int { kSe1 = 0, kSe2 = 1 };

    EngineSound(SoundChannelTable* table, const SystemParameters* parameters, EngineTicks* ticks);
    // Stops all four channels.
    ~EngineSound();
    EngineSound(const EngineSound&) = delete;
    EngineSound& operator=(const EngineSound&) = delete;

    // Where the names that play are remembered (null: nowhere, and every request restarts).
    void SetContext(ScriptEngineContext* context) { context_ = context; }
    // Told when a voice stops or ends, so the speaker's lips can close.
    void SetVoiceStopListener(std::function<void()> listener) {
        onVoiceStop_ = std::move(listener);
    }
    void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // `fadeIn`/`fadeOut` below 1: at once; else ticks per percent. `volume` scales the music
    // setting in percent. `inBacklog` keeps the music clock running.
    void PlayBGM(const std::string& name, i32 fadeIn, i32 fadeOut, i32 volume, bool inBacklog);
    void PlaySE(Effect which, const std::string& name, bool loop, i32 fadeIn, i32 fadeOut);
    // False when the name has no file part or the speaker's voice is switched off.
    bool PlayVoice(const std::string& fileName);

    void StopBGM();
    void StopSE(Effect which);
    void StopVoice();
    void StopAll();
    // The engine's four channels and every other channel of the table: the game is over.
    void StopEveryChannel();
    // The statement volume of the music; the music setting enters the played level as it does
    // when the music starts, so a changed setting reaches the music that plays.
    void SetBGMVolume(i32 percent);
    // The volume settings and mute switches as they stand now reach every channel that plays.
    void ApplySettings();
    void OnChannelFinished(int index);
    // Brings back the context's music and looping effects; what still plays is left alone.
    void ResumeSounds();

    bool IsVoicePlaying() const { return voiceChannel_ >= 0; }
    int BgmChannel() const { return bgmChannel_; }
    int SeChannel(Effect which) const { return seChannel_[which]; }
    int VoiceChannel() const { return voiceChannel_; }
    i32 LastBgmVolume() const { return lastBgmVolume_; }
    const VoiceLevelRecord& VoiceLevel() const { return voiceLevel_; }

  private:
    CVorbisPlayer* Player(int index) const;
    // Clears the notify flag and stops at once (`fadeOut` < 1) or fades out by one percent per
    // `fadeOut` ticks; the index becomes -1.
    void Release(int& index, i32 fadeOut);
    // The music ends with nothing in its place. Fading out, it stays the engine's channel, so
    // that a movie, a panel or the end of the game stop it as they stop music that plays; its
    // end is still reported (the notify flag stays), which forgets the index before the table
    // can hand the channel to another sound.
    void LetMusicGo(i32 fadeOut);
    // The music's player unless it is fading out: a fade-out is left to end in silence, never
    // brought back to a level.
    CVorbisPlayer* SoundingMusic() const;
    void ChangeLevel(CVorbisPlayer* player, i32 oldVolume, i32 newVolume, i32 oldPan, i32 newPan);
    std::string& ContextSeName(Effect which) const;
    i32 MusicLevel(i32 percent) const;
    // Sets the level and the mute flag of a playing channel.
    void Relevel(int index, i32 percent, bool muted);
    // A log line naming the file when a sound got no channel or its player could not start.
    void ReportUnplayable(const char* what, const std::string& name, int channel) const;
    i32 Setting(i32 (SystemParameters::*getter)() const) const;
    bool Flag(bool (SystemParameters::*getter)() const) const;
    void Log(const std::string& line) const {
        if (log_) log_(line);
    }

    SoundChannelTable* table_;
    const SystemParameters* parameters_;
    EngineTicks* ticks_;
    ScriptEngineContext* context_ = nullptr;
    std::function<void()> onVoiceStop_;
    std::function<void(const std::string&)> log_;
    int bgmChannel_ = -1;
    int seChannel_[2] = {-1, -1};
    int voiceChannel_ = -1;
    // The requests that play on the effect and voice channels, for their levels to follow a
    // changed setting (a one-shot effect is not in the context).
    std::string seRequest_[2];
    std::string voiceRequest_;
    i32 lastBgmVolume_ = 100;
    VoiceLevelRecord voiceLevel_;
};

}  // namespace vosk
