#pragma once
// A short PCM WAV sound held whole in one mixer buffer and played once per Play: menu and button
// sounds, the configuration panel's test sounds, the cut-in and crossing effects.
#include <memory>
#include <string>

#include "core/Types.h"
#include "platform/AudioBuffer.h"

namespace vosk {

class CSoundDevice;
class FileReader;

class CSoundClip {
  public:
    // Holds the process's sound device.
    CSoundClip();
    // Holds `device` (null: none; such a clip refuses to load).
    explicit CSoundClip(CSoundDevice* device);
    virtual ~CSoundClip();
    CSoundClip(const CSoundClip&) = delete;
    CSoundClip& operator=(const CSoundClip&) = delete;

    // Reads entry `name` of `reader` as a 44-byte-header PCM WAV of 8, 16, 24 or 32 bits and any
    // number of channels (more than two are folded into two); a second load replaces the sound
    // and keeps the device. Data shorter than its header says is clamped to the bytes present.
    // False when the device is missing or not ready, the entry is missing, or the entry cannot be
    // played; the last is a line of the log naming the entry, its archive and the cause.
    [[nodiscard]] bool Load(FileReader* reader, const std::string& name);
    // Stops, sets the volume (percent through the volume table), rewinds and plays once.
    bool Play(i32 percent);
    void SetVolume(i32 percent);
    bool IsPlaying() const;
    void Stop();
    // Releases everything, then holds `device`.
    void SetDevice(CSoundDevice* device);
    // Releases the sound and the device.
    void Release();

    bool IsLoaded() const { return loaded_; }
    AudioBuffer* Output() { return buffer_.get(); }

  private:
    static i32 ClipAttenuation(i32 percent);
    // Reads the open entry into a new buffer; why it cannot be played, empty when it can.
    std::string ReadEntry(FileReader* reader);
    void ReleaseBuffer();

    bool loaded_ = false;
    CSoundDevice* device_ = nullptr;
    std::unique_ptr<AudioBuffer> buffer_;
};

}  // namespace vosk
