/*
 * Guarded forwards to the optional hooks of EffectServices. Each one answers a neutral value when
 * its hook is unset, and the loaders log the names they could not load.
 */
#include "stage/effects/EffectServices.h"

#include "core/CrtRandom.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

i32 EffectServices::Random() const {
    return random ? random->Next() : 0;
}

i32 EffectServices::DrawInterval() const {
    return drawInterval ? drawInterval() : 0;
}

void EffectServices::Log(const std::string& line) const {
    if (log) log(line);
}

std::unique_ptr<EffectSound> EffectServices::LoadSound(const std::string& name,
                                                       EffectSoundSource from) const {
    std::unique_ptr<EffectSound> sound = loadSound ? loadSound(name, from) : nullptr;
    // A missing hook and a failed load are logged alike, with the sound's name.
    if (!sound) Log("Screen effect sound \"" + name + "\" is missing.");
    return sound;
}

void EffectServices::LoadPicture(ImageSurface* surface, const std::string& name,
                                 bool withAlpha) const {
    // A picture counts only when the hook succeeds and the surface is ready; otherwise the surface
    // becomes a cleared 1024 by 640, 32-bit one with an empty name.
    if (loadPicture && loadPicture(surface, name, withAlpha) && surface->IsReady()) {
        surface->SetName(name);
        return;
    }
    Log("Screen effect picture \"" + name + "\" is missing.");
    (void)surface->Create(kEffectScreenWidth, kEffectScreenHeight, 32);
    surface->Clear();
    surface->SetName("");
}

}  // namespace vosk
