/*
 * Wraps a sound clip as an effect sound. The loader builds one for a name, loads the clip from the
 * reader and returns it only when that load succeeds.
 */
#include "stage/effects/ClipEffectSound.h"

#include "sound/CSoundClip.h"

namespace vosk {

namespace {

class ClipEffectSound : public EffectSound {
  public:
    explicit ClipEffectSound(CSoundDevice* device) : clip_(device) {}
    bool Load(FileReader* reader, const std::string& name) { return clip_.Load(reader, name); }
    void Play(i32 percent) override { clip_.Play(percent); }
    void SetVolume(i32 percent) override { clip_.SetVolume(percent); }

  private:
    CSoundClip clip_;
};

}  // namespace

std::unique_ptr<EffectSound> LoadClipEffectSound(CSoundDevice* device, FileReader* reader,
                                                 const std::string& name) {
    // Without a device or a reader the result is null, the same as a failed load.
    if (!device || !reader) return nullptr;
    auto sound = std::make_unique<ClipEffectSound>(device);
    if (!sound->Load(reader, name)) return nullptr;
    return sound;
}

}  // namespace vosk
