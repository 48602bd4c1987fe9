#pragma once
// What a screen effect needs of its surroundings, handed in by the engine that makes it: the
// compositor and the one effect layer it lends a surface to, the random numbers, the picture
// loader of the "sys" archive, the drawing interval setting and the log. Each may be missing:
// without a compositor or layer nothing is drawn, without random numbers every draw is 0, without
// a loader every picture is an empty screen-size one.
#include <functional>
#include <string>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class CrtRandom;
class ImageSurface;
class LayerEntry;

inline constexpr i32 kEffectScreenWidth = 1024;
inline constexpr i32 kEffectScreenHeight = 640;

struct EffectServices {
    CLayerManager* layers = nullptr;
    LayerEntry* effectLayer = nullptr;
    CrtRandom* random = nullptr;
    // Loads a "sys" picture into the surface; false when the archive does not hold it.
    std::function<bool(ImageSurface*, const std::string& name, bool withAlpha)> loadPicture;
    // The least number of clock ticks between two drawn frames.
    std::function<i32()> drawInterval;
    std::function<void(const std::string&)> log;

    i32 Random() const;
    i32 DrawInterval() const;
    void Log(const std::string& line) const;
    // A picture that cannot be loaded becomes an empty screen-size one with no name, so a missing
    // file hides its particles but never stops the effect.
    void LoadPicture(ImageSurface* surface, const std::string& name, bool withAlpha) const;
};

}  // namespace vosk
