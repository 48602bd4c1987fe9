/*
 * Backs the MusicPlayback interface with the sound channel table. Each call looks up the channel's
 * player and acts on it, doing nothing or answering 0 when the channel holds none. ElapsedSeconds
 * turns a frame position and a rate into whole seconds.
 */
#include "ui/MusicPlayback.h"

#include "core/ArchiveSet.h"
#include "sound/SoundChannelTable.h"

namespace vosk {
namespace {

constexpr i32 kRequestedRate = 44100;
constexpr i32 kFadeStep = 1;
constexpr i32 kFadeInterval = 2;

class ChannelPlayback : public MusicPlayback {
  public:
    explicit ChannelPlayback(SoundChannelTable& table) : table_(table) {}

    int Play(const std::string& name) override {
        // The channel number, or -1, comes straight from the table.
        return table_.PlaySoundChannelFadeIn(kArchiveBgm, name, kRequestedRate, false, 100, 0,
                                             kFadeStep);
    }
    bool HasPlayer(int channel) const override { return table_.Player(channel) != nullptr; }
    i64 Position(int channel) const override { return table_.GetChannelPosition(channel); }
    i32 StreamRate(int channel) const override {
        const CVorbisPlayer* player = table_.Player(channel);
        return player ? player->GetStreamInfo().rate : 0;
    }
    void FadeOut(int channel) override {
        if (CVorbisPlayer* player = table_.Player(channel))
            player->FadeOut(kFadeStep, kFadeInterval);
    }
    void Attach(int channel, VoiceLevelRecord* record) override {
        if (CVorbisPlayer* player = table_.Player(channel)) player->SetLevelRecord(record);
    }

  private:
    SoundChannelTable& table_;
};

}  // namespace

i64 ElapsedSeconds(i64 frames, i32 rate) {
    if (rate <= 0 || frames < 0) return 0;
    // Integer division truncates: 132300 frames at 44100 give 3, and 88199 frames give 1.
    return frames / rate;
}

std::unique_ptr<MusicPlayback> MakeChannelPlayback(SoundChannelTable* table) {
    // A null table falls back to the process-wide channels. The playback keeps a reference, so the
    // table must outlive it.
    return std::make_unique<ChannelPlayback>(table ? *table : GetSoundChannels());
}

}  // namespace vosk
