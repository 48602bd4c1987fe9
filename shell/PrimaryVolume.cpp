#include "shell/PrimaryVolume.h"

#include "sound/CSoundDevice.h"

namespace vosk {

namespace {

constexpr int kSilence = -10000;  // hundredths of a decibel
bool g_Muted = false;
int g_SavedVolume = 0;

}  // namespace

void MutePrimaryVolume() {
    if (g_Muted) return;
    CSoundDevice& device = GetSoundDevice();
    if (!device.IsReady()) return;
    g_SavedVolume = device.GetPrimaryVolume();
    device.SetPrimaryVolume(kSilence);
    g_Muted = true;
}

void RestorePrimaryVolume() {
    if (!g_Muted) return;
    GetSoundDevice().SetPrimaryVolume(g_SavedVolume);
    g_Muted = false;
}

bool IsPrimaryVolumeMuted() {
    return g_Muted;
}

}  // namespace vosk
