#pragma once
// Pictures the engine-level tests of character layers pack into their archives: solid stage and
// character pictures, a definition file with eyes and a mouth, and a short motion picture.
#include <string>
#include <vector>

#include "core/MmvFile.h"
#include "core/TickClock.h"
#include "graphics/GraphicsClock.h"
#include "stage/AnimaterNames.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"
#include "tools/paz/CharDefinitionWriter.h"
#include "tools/paz/MmvWriter.h"

namespace vosk::chartest {

// The colours of the stages, characters and parts the character tests pack.
namespace palette {
constexpr u32 kSea = 0xFF2060A0u;
constexpr u32 kDock = 0xFF806040u;
constexpr u32 kMira = 0xFFE03030u;
constexpr u32 kTove = 0xFF30E030u;
constexpr u32 kGrey = 0xFF909090u;
constexpr u32 kEyeOpen = 0xFFFFFF00u;
constexpr u32 kEyeShut = 0xFF000080u;
constexpr u32 kMouthShut = 0xFF00FFFFu;
constexpr u32 kMouthOpen = 0xFFFF00FFu;
}  // namespace palette

// The picture code's clock (moves, motion pictures) follows the test's game clock.
class GameGraphicsClock : public GraphicsClock {
  public:
    explicit GameGraphicsClock(const TickClock& clock) : clock_(clock) {}
    u32 Ticks() const override { return clock_.totalTicks.load(); }
    u32 ScreenFrame() const override { return 0; }

  private:
    const TickClock& clock_;
};

inline std::vector<u8> SolidPng(u32 width, u32 height, u32 argb) {
    return picturetest::EncodeRgbaPng(width, height, [=](u32, u32) { return argb; });
}

// The colours of two pixels within the steps that layers blended over each other lose: one or
// two a blend.
inline bool Near(u32 a, u32 b, int steps = 2) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d < -steps || d > steps) return false;
    }
    return true;
}

// One part of a definition: `width` x `height` of one colour at (x, y) of its picture.
inline paz::DefinitionEntry Part(const std::string& name, u16 x, u16 y, u16 width, u16 height,
                                 u32 argb) {
    paz::DefinitionEntry entry;
    entry.name = name;
    entry.width = width, entry.height = height, entry.x = x, entry.y = y;
    entry.pixels = paz::PartPixels(std::vector<u32>(static_cast<size_t>(width) * height, argb));
    return entry;
}

// The motion picture `name` (read as "name\name.mmv") in the reader: one picture of `argb`
// crossing from x 0 to x 100 over `frames` frames.
inline void PutMotionPicture(test::MemoryReader& reader, const std::string& name, u32 frames,
                             u32 argb) {
    reader.Put(name + "\\dot.png", SolidPng(16, 16, argb));
    MmvFile file;
    file.format = kMmvLayout1;
    file.resources = {"dot.png"};
    MmvTrack track;
    track.kind = kMmvImage, track.length = frames, track.xTo = 100;
    file.tracks = {track};
    reader.Put(name + "\\" + name + ".mmv", paz::WriteMmv(file));
}

}  // namespace vosk::chartest
