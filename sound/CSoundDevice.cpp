/*
 * Owns the process's mixer and audio output. Init opens the output onto the mixer, saves the
 * master volume and marks the device ready; InitWithoutOutput marks it ready with the mixer alone.
 * Shutdown clears ready before closing the output. A small silent looping buffer may be kept on
 * the mixer from start-up until destruction.
 */
#include "sound/CSoundDevice.h"

#include <atomic>

#include "core/DebugLog.h"

namespace vosk {
namespace {

// The log hears about a missing device once per run, however often start-up retries.
void LogNoDeviceOnce(const std::string& reason) {
    // exchange returns the old value, so only the first caller writes the line.
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    WriteDebugLog("sound: no audio output (%s); running silent\n", reason.c_str());
}

}  // namespace

CSoundDevice::CSoundDevice() = default;

CSoundDevice::~CSoundDevice() {
    // The silent buffer is a mixer buffer, so it is released before the output closes.
    StopSilentBuffer();
    Shutdown();
}

bool CSoundDevice::Init() {
    // Calling Init again on a ready device changes nothing.
    if (ready_) return true;
    lastError_.clear();
    if (!output_.Open(mixer_, &lastError_)) {
        LogNoDeviceOnce(lastError_);
        return false;
    }
    primaryVolume_ = mixer_.GetMasterVolume();
    mixer_.SetMasterVolume(primaryVolume_);
    ready_ = true;
    return true;
}

bool CSoundDevice::InitWithoutOutput() {
    output_.Close();
    lastError_.clear();
    primaryVolume_ = mixer_.GetMasterVolume();
    ready_ = true;
    return true;
}

bool CSoundDevice::Restart() {
    Shutdown();
    return Init();
}

void CSoundDevice::Shutdown() {
    // ready_ falls before the output closes, so IsReady reads false from then on.
    ready_ = false;
    output_.Close();
}

void CSoundDevice::StartSilentBuffer() {
    // There is at most one silent buffer, and none while the device is not ready.
    if (silent_ || !ready_) return;
    silent_ = mixer_.CreateBuffer(AudioFormat{44100, 2}, 1024);
    if (silent_) silent_->Play(true);
}

void CSoundDevice::StopSilentBuffer() {
    if (!silent_) return;
    silent_->Stop();
    silent_.reset();
}

CSoundDevice& GetSoundDevice() {
    // A function-local static is built on the first call, and C++ makes that construction
    // thread-safe.
    static CSoundDevice device;
    return device;
}

void StartSilentBuffer() {
    GetSoundDevice().StartSilentBuffer();
}

}  // namespace vosk
