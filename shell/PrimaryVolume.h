#pragma once
// Silencing the whole sound output while the window is minimised, and giving it back.
namespace vosk {

// Keeps the output's volume and silences it; nothing when already muted or with no device.
void MutePrimaryVolume();
// Gives the kept volume back when muted.
void RestorePrimaryVolume();
bool IsPrimaryVolumeMuted();

}  // namespace vosk
