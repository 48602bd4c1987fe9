#pragma once
// The sound output of the program: the mixer every sound goes through and the audio device that
// plays it. With no device (a machine without a sound card, or no audio driver) the device stays
// not ready, the program runs on silently and says so once in the log; every sound request then
// quietly does nothing.
#include <atomic>
#include <memory>
#include <string>

#include "core/Types.h"
#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"

namespace vosk {

class CSoundDevice {
  public:
    // Buffers made on the device poll nothing: streaming buffers are fed on position notices.
    static constexpr i32 kNotifyMode = 2;

    CSoundDevice();
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Opens the audio output and starts mixing into it; true when the device is ready.
    [[nodiscard]] bool Init();
    // Ready with the mixer alone: nothing is played, whoever owns the device pulls the mix by
    // hand through Mixer().Mix (tests, tools).
    [[nodiscard]] bool InitWithoutOutput();
    bool Restart();
    // Closes the output; the device is not ready afterwards.
    void Shutdown();

    bool IsReady() const { return ready_.load(); }
    i32 GetMode() const { return kNotifyMode; }
    bool HasOutput() const { return output_.IsOpen(); }
    const std::string& DriverName() const { return output_.DriverName(); }
    // Why the last Init found no output (empty after a success).
    const std::string& LastError() const { return lastError_; }

    // The mixer; buffers made on it must be released before the device goes.
    AudioMixer& Mixer() { return mixer_; }

    // The volume of the whole output in hundredths of a decibel.
    i32 GetPrimaryVolume() const { return mixer_.GetMasterVolume(); }
    void SetPrimaryVolume(i32 hundredthsDb) { mixer_.SetMasterVolume(hundredthsDb); }
    // The volume read when the device started (0 = full).
    i32 GetSavedPrimaryVolume() const { return primaryVolume_; }

    // A 1,024-byte silent looping buffer that plays from start-up to exit.
    void StartSilentBuffer();
    void StopSilentBuffer();

  private:
    AudioMixer mixer_;
    AudioDevice output_;
    std::atomic<bool> ready_{false};
    i32 primaryVolume_ = 0;
    std::string lastError_;
    std::unique_ptr<AudioBuffer> silent_;
};

// The device of the process, built on first use.
CSoundDevice& GetSoundDevice();
// The process device's silent keep-alive buffer, started by start-up right after Init.
void StartSilentBuffer();

}  // namespace vosk
