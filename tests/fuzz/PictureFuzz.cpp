// Feeds arbitrary bytes to the picture loaders: as a PNG entry (plain, or enciphered the way the
// archives deliver pictures, so the fuzzer's bytes are what the decoder sees), as the ".sqz" side
// file of a small picture that is then played by clock and by request, or as a picture name
// whose filter prefix is applied.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ManualGraphicsClock.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SqzAnimation.h"
#include "graphics/pictures/SqzPlayer.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"

using namespace vosk;

namespace {

constexpr char kKey[] = "Hd9sKc3e";

ManualGraphicsClock& Clock() {
    static ManualGraphicsClock clock;
    SetGraphicsClock(&clock);
    return clock;
}

const std::vector<u8>& SmallPicture() {
    static const std::vector<u8> png =
        picturetest::EncodeRgbaPng(4, 3, [](u32 x, u32 y) { return 0xFF000000u | (x << 8) | y; });
    return png;
}

void FuzzPicture(const u8* data, size_t size, bool enciphered, bool withAlpha) {
    test::MemoryReader reader;
    std::vector<u8> bytes(data, data + size);
    SetPictureKey(enciphered ? kKey : "");
    if (enciphered) bytes = picturetest::EncipherPicture(std::move(bytes), "f.png", kKey);
    reader.Put("f.png", std::move(bytes));
    ImageSurface surface;
    if (reader.OpenEntry("f.png")) (void)LoadPicture(&surface, &reader, withAlpha);
    SetPictureKey("");
    surface.GetPixel(surface.GetWidth() - 1, surface.GetHeight() - 1);
}

void FuzzSqz(const u8* data, size_t size) {
    ManualGraphicsClock& clock = Clock();
    test::MemoryReader reader;
    reader.Put("a.png", SmallPicture());
    reader.Put("a.sqz", std::vector<u8>(data, data + size));
    ImageSurface surface;
    if (!reader.OpenEntry("a.png") || !LoadPicture(&surface, &reader, true)) return;
    for (int step = 0; step < 6 && surface.HasAnimation(); ++step) {
        clock.AdvanceTicks(7);
        clock.NextScreenFrame();
        PollSqzFrame(surface, step % 3 == 2 ? step * 5 - 7 : kSqzKeepFrame);
        surface.Animation()->WaitIdle(std::chrono::milliseconds(1000));
    }
    if (surface.HasAnimation()) {
        clock.NextScreenFrame();
        WaitSqzDecode(surface, 3);
        WaitSqzDecode(surface, -2);
    }
}

void FuzzName(const u8* data, size_t size) {
    ImageSurface surface(3, 2, size % 2 ? 32 : 8);
    surface.SetName(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u8 mode = data[0];
    switch (mode % 5) {
        case 0:
            FuzzPicture(data + 1, size - 1, false, mode & 8);
            break;
        case 1:
            FuzzPicture(data + 1, size - 1, true, mode & 8);
            break;
        case 2:
        case 3:
            FuzzSqz(data + 1, size - 1);
            break;
        default:
            FuzzName(data + 1, size - 1);
            break;
    }
    return 0;
}
