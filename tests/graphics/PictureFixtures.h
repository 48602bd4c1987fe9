#pragma once
// Pictures the graphics tests build themselves: PNG files of every colour type written with
// libpng, ".sqz" side files, and RC4-enciphered copies as the archives hold them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/GraphicsClock.h"
#include "graphics/ManualGraphicsClock.h"

namespace vosk::picturetest {

struct Rgba {
    u8 r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// One PNG as libpng is to write it. `sample(x, y, channel)` gives the sample of each channel in
// file order (grey / grey, alpha / red, green, blue / ... / palette index), at the bit depth.
struct PngRecipe {
    u32 width = 1;
    u32 height = 1;
    int colourType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Rgba> palette;     // colour type 3
    std::vector<u8> paletteAlpha;  // tRNS for palettes
    std::function<u32(u32 x, u32 y, int channel)> sample;
};

std::vector<u8> EncodePng(const PngRecipe& recipe);
// A 32-bit RGBA picture whose pixel (x, y) is `pixel(x, y)` as 0xAARRGGBB.
std::vector<u8> EncodeRgbaPng(u32 width, u32 height, const std::function<u32(u32, u32)>& pixel);

// A ".sqz" file: one zlib stream per frame of `width` x `height` 32-bit pixels.
std::vector<u8> MakeSqz(const std::vector<std::vector<u32>>& frames, i32 framesPerSecond);
// Frames filled with one value each: frame k is all `FrameColour(k)`.
u32 FrameColour(int frame);
std::vector<std::vector<u32>> SolidFrames(int count, u32 pixels);

// The bytes as an archive delivers a picture: RC4 under the entry key of `name`.
std::vector<u8> EncipherPicture(std::vector<u8> data, const std::string& name,
                                const std::string& pictureKey);

// Installs a ManualGraphicsClock for the lifetime of the object.
class ScopedManualClock {
  public:
    ScopedManualClock() { SetGraphicsClock(&clock); }
    ~ScopedManualClock() { SetGraphicsClock(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
    ManualGraphicsClock clock;
};

}  // namespace vosk::picturetest
