#pragma once
// The audio output: one device at 44,100 Hz, 16-bit stereo, whose callback pulls every period
// from an AudioMixer. The driver is SDL's choice ("SDL_AUDIODRIVER=dummy" gives one that plays
// into nothing); when no driver or device opens, Open says why and nothing plays.
#include <string>

#include "core/Types.h"

namespace vosk {

class AudioMixer;

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts pulling from `mixer`, which must outlive the open device. False with a reason when
    // no output is available.
    [[nodiscard]] bool Open(AudioMixer& mixer, std::string* error = nullptr);
    // Stops the callback; once this returns the mixer is no longer used.
    void Close();
    bool IsOpen() const { return device_ != 0; }

    // Frames per device period (0 while closed).
    u32 PeriodFrames() const { return periodFrames_; }
    const std::string& DriverName() const { return driver_; }

  private:
    u32 device_ = 0;
    u32 periodFrames_ = 0;
    std::string driver_;
};

}  // namespace vosk
