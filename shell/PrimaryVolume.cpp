/*
 * Mutes by keeping the device's primary volume in the app's shared mutedVolume state and then
 * setting silence; the muted flag makes a second mute or restore do nothing.
 */
#include "shell/PrimaryVolume.h"

#include "shell/AppGlobals.h"
#include "sound/CSoundDevice.h"

namespace vosk {

namespace {

constexpr int kSilence = -10000;  // hundredths of a decibel

}  // namespace

void MutePrimaryVolume() {
    if (App().mutedVolume.muted) return;
    CSoundDevice& device = GetSoundDevice();
    if (!device.IsReady()) return;
    // Kept before silencing, so restore brings back the level that was playing.
    App().mutedVolume.saved = device.GetPrimaryVolume();
    device.SetPrimaryVolume(kSilence);
    App().mutedVolume.muted = true;
}

void RestorePrimaryVolume() {
    if (!App().mutedVolume.muted) return;
    GetSoundDevice().SetPrimaryVolume(App().mutedVolume.saved);
    App().mutedVolume.muted = false;
}

bool IsPrimaryVolumeMuted() {
    return App().mutedVolume.muted;
}

}  // namespace vosk
