/*
 * Opens the default SDL output device at the mixer's rate and channel count, with native-order
 * signed 16-bit samples, and gives SDL a callback that fills each period through AudioMixer::Mix.
 * Open first closes any earlier device, so it can be called again. Close releases the device and
 * the audio subsystem that Open started, and the destructor calls it.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include "platform/AudioMixer.h"

namespace vosk {
namespace {

// About 23 ms: short enough that a volume change is heard at once, long enough for any driver.
constexpr u16 kPeriodFrames = 1024;

void PullFromMixer(void* user, Uint8* stream, int length) {
    // Bytes to frames: a 4096-byte request is 4096 / (2 channels * 2 bytes) = 1024 frames.
    const u32 frames = static_cast<u32>(length) / (AudioMixer::kOutputChannels * sizeof(i16));
    static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<i16*>(stream), frames);
}

}  // namespace

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(AudioMixer& mixer, std::string* error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio driver: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(AudioMixer::kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(AudioMixer::kOutputChannels);
    want.samples = kPeriodFrames;
    want.callback = PullFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        // This failure leaves device_ at 0, so Close would skip the subsystem; the reference taken
        // above is released here instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = id;
    periodFrames_ = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    periodFrames_ = 0;
    driver_.clear();
}

}  // namespace vosk
