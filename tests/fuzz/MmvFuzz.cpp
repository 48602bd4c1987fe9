// Feeds arbitrary bytes to the motion-picture loader as an ".mmv" file beside two small
// pictures, then plays what it made: the clock moves by hand through a few loops, the picture
// is placed, faded, shown at its end and saved as a state line that is read back.
#include <cstdint>
#include <vector>

#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CCharLayerManager.h"
#include "support/MemoryReader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/graphics/PictureFixtures.h"

using namespace vosk;

namespace {

ManualGraphicsClock& Clock() {
    static ManualGraphicsClock clock;
    SetGraphicsClock(&clock);
    return clock;
}

test::MemoryReader& Reader() {
    static test::MemoryReader reader;
    static const bool filled = [] {
        reader.Put("fx\\a.png", picturetest::EncodeRgbaPng(
                                    6, 4, [](u32 x, u32 y) { return 0x80FF0000u | x | y << 8; }));
        reader.Put("fx\\b.png",
                   picturetest::EncodeRgbaPng(1, 1, [](u32, u32) { return 0xFFFFFFFFu; }));
        return true;
    }();
    (void)filled;
    return reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u8 mode = data[0];
    test::MemoryReader& reader = Reader();
    reader.Put("fx\\fx.mmv", std::vector<u8>(data + 1, data + size));
    SetPictureArchiveReader(kCharPictureSlot, &reader);
    ManualGraphicsClock& clock = Clock();
    clock.SetTicks(0);
    {
        CLayerManager compositor;
        CCharLayerManager chars(&compositor);
        chars.LoadMotion(2, "fx");
        CMMV* motion = chars.FindMotion(2);
        fuzz::Require(motion != nullptr, "a motion picture is made even from bad bytes");
        motion->SetLoop(mode & 3);
        motion->ShowAt(mode & 0x30, 7);
        motion->SetAlpha(mode & 0x80 ? 128 : 255);
        motion->Play(false, MotionPlayback{});
        for (int step = 0; step < 64; ++step) {
            clock.AdvanceTicks(1 + (mode >> 4) % 5);
            chars.UpdateAll();
        }
        motion->SetExcluded(true);
        motion->Pause(true);
        std::map<i32, std::string> lines;
        chars.SaveLines(lines);
        chars.RestoreFromLines(lines);
        ImageSurface background(64, 64, 32);
        chars.Freeze(&background);
    }
    SetPictureArchiveReader(kCharPictureSlot, nullptr);
    return 0;
}
