/*
 * Plays a talking picture's voice through the sound channel table and remembers the one channel
 * index it got, with -1 meaning none. Start replaces any earlier voice and reads the volume and
 * mute settings once. ApplySettings pushes later setting changes to the player that is playing.
 * The table clears the index through OnChannelFinished.
 */
#include "script/engine/TalkingVoiceChannel.h"

#include <algorithm>

#include "core/ArchiveSet.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundBuffer.h"
#include "sound/SoundChannelTable.h"

namespace vosk {
namespace {

constexpr i32 kVoiceRate = 44100;

}  // namespace

TalkingVoiceChannel::~TalkingVoiceChannel() {
    Stop();
}

i32 TalkingVoiceChannel::Volume() const {
    // A setting of 130 plays at 100 and -5 at 0; with no settings the volume is 100.
    return parameters_ ? std::clamp(parameters_->GetVolumeVoice(), 0, 100) : 100;
}

bool TalkingVoiceChannel::Muted() const {
    return parameters_ && parameters_->GetMuteVoice();
}

bool TalkingVoiceChannel::Start(const std::string& name, VoiceLevelRecord* levels) {
    // Stopping first means a new start never leaves the earlier voice still playing.
    Stop();
    if (!table_ || name.empty() || Muted()) return false;
    channel_ =
        table_->PlaySoundChannel(kArchiveVoice, name, kVoiceRate, 1, false, Volume(), 0, levels);
    // A negative index from the table means nothing plays, and Stop then returns at once.
    return channel_ >= 0;
}

void TalkingVoiceChannel::Stop() {
    if (!table_ || channel_ < 0) return;
    // The record belongs to the picture, which may go before the table reaps the stopped player.
    if (CVorbisPlayer* player = table_->Player(channel_)) player->SetLevelRecord(nullptr);
    table_->StopSoundChannel(channel_, true);
    // Because of this, a second Stop or the destructor does nothing.
    channel_ = -1;
}

bool TalkingVoiceChannel::IsPlaying() const {
    const CVorbisPlayer* player = table_ ? table_->Player(channel_) : nullptr;
    return player && !player->IsFinished();
}

void TalkingVoiceChannel::OnChannelFinished(int index) {
    // Reports for other channels are ignored, so only our own index is forgotten.
    if (index >= 0 && index == channel_) channel_ = -1;
}

void TalkingVoiceChannel::ApplySettings() {
    CVorbisPlayer* player = table_ ? table_->Player(channel_) : nullptr;
    if (!player) return;
    // The mute goes to the player's buffer and the volume to the player.
    if (CSoundBuffer* buffer = player->GetBuffer()) buffer->SetMuted(Muted());
    player->SetVolume(Volume());
}

}  // namespace vosk
