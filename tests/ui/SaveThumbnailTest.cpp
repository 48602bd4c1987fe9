// The thumbnail kept beside a save: each of its pixels the truncated average of an 8 x 8 block of
// the screen, so that what is small on the screen still shows in it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "ui/SaveThumbnail.h"

namespace vosk {
namespace {

// A screen-size picture whose pixel (x, y) is `pixel` (0xAARRGGBB).
void Paint(ImageSurface& screen, const std::function<u32(i32, i32)>& pixel) {
    ASSERT_TRUE(screen.Create(1024, 640, 32));
    for (i32 y = 0; y < 640; ++y)
        for (i32 x = 0; x < 1024; ++x)
            *reinterpret_cast<u32*>(screen.PixelAddress(x, y)) = pixel(x, y);
}

// One bright pixel somewhere in each block (a different place in each, moved `shift` columns
// on within its block), the rest black.
u32 OneBrightPixelPerBlock(i32 x, i32 y, u32 bright, i32 shift = 0) {
    const i32 bx = x / 8;
    const i32 by = y / 8;
    const bool lit = x % 8 == (3 * bx + by + shift) % 8 && y % 8 == (bx + 5 * by) % 8;
    return lit ? bright : 0xFF000000u;
}

struct AverageCase {
    const char* label;
    std::function<u32(i32, i32)> screen;
    u32 thumbnail;  // every pixel of it
};

TEST(SaveThumbnail, EachPixelIsItsBlocksTruncatedAverage) {
    const AverageCase cases[] = {
        {"one white pixel a block", [](i32 x, i32 y) { return OneBrightPixelPerBlock(x, y, ~0u); },
         0xFF030303u},  // 255 / 64
        {"one red and one blue pixel a block",
         [](i32 x, i32 y) {
             return OneBrightPixelPerBlock(x, y, 0xFFFF0000u) |
                    OneBrightPixelPerBlock(x, y, 0xFF0000FFu, 4);
         },
         0xFF030003u},
        // Green 0 to 63 across a block: 2016 / 64 = 31.5, truncated.
        {"green rising through each block",
         [](i32 x, i32 y) { return 0xFFC80000u | static_cast<u32>(x % 8 * 8 + y % 8) << 8; },
         0xFFC81F00u},
        {"transparent screen", [](i32, i32) { return 0x00406080u; }, 0xFF406080u},
    };
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(c.label);
        ImageSurface screen;
        Paint(screen, c.screen);
        ImageSurface thumbnail;
        ASSERT_TRUE(thumbnail.Create(kSaveThumbnailWidth, kSaveThumbnailHeight, 32));
        AverageIntoThumbnail(screen, thumbnail);
        int differing = 0;
        for (i32 y = 0; y < kSaveThumbnailHeight; ++y)
            for (i32 x = 0; x < kSaveThumbnailWidth; ++x)
                differing += thumbnail.GetPixel(x, y) != c.thumbnail;
        EXPECT_EQ(differing, 0) << std::hex << thumbnail.GetPixel(5, 7);
    }
}

// The save's thumbnail is made from the screen the layers compose.
TEST(SaveThumbnail, MadeFromTheComposedScreen) {
    ImageSurface picture;
    Paint(picture, [](i32 x, i32 y) { return OneBrightPixelPerBlock(x, y, ~0u); });
    CLayerManager layers;
    LayerEntry layer;
    layer.AttachSurface(&picture, true);
    layer.visible = true;
    layers.AddLayer(&layer);
    const std::unique_ptr<ImageSurface> thumbnail = MakeSaveThumbnail(layers);
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->GetWidth(), kSaveThumbnailWidth);
    ASSERT_EQ(thumbnail->GetHeight(), kSaveThumbnailHeight);
    for (const auto& [x, y] : {std::pair{0, 0}, {17, 40}, {127, 79}})
        EXPECT_EQ(thumbnail->GetPixel(x, y), 0xFF030303u) << x << "," << y;
    layers.RemoveLayer(&layer);
}

// A screen smaller than 1024 x 640 leaves the thumbnail as it was.
TEST(SaveThumbnail, ASmallerScreenWritesNothing) {
    ImageSurface screen;
    ASSERT_TRUE(screen.Create(512, 320, 32));
    screen.Fill(nullptr, 0xFFFFFF, 255);
    ImageSurface thumbnail;
    ASSERT_TRUE(thumbnail.Create(kSaveThumbnailWidth, kSaveThumbnailHeight, 32));
    thumbnail.Fill(nullptr, 0x000000, 255);
    AverageIntoThumbnail(screen, thumbnail);
    EXPECT_EQ(thumbnail.GetPixel(0, 0), 0xFF000000u);
}

}  // namespace
}  // namespace vosk
