// The window's own pixels as the video output's path: after a few small uploads a present
// redraws and shows only what they reach, and the window holds what a whole redraw would give,
// at the picture's size, scaled (point and linear), with bars and under an overlay; at the
// picture's size it shows what the renderer shows.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/VideoOutput.h"

namespace vosk {
namespace {

// The picture's size; every case uploads a picture of this size, and the window sizes are chosen
// around it.
constexpr i32 kWidth = 320, kHeight = 200;

// One window setup: the client size, the rectangle the picture is presented into, the scaling
// filter, and whether a half-transparent overlay is set.
struct Case {
    const char* name;
    i32 windowWidth, windowHeight;
    Rect destination;
    VideoFilter filter;
    bool overlay;
};

class FramebufferPath : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InitPlatformVideo(&error)) << error;
        // The fixed seed makes the picture and the overlay the same on every run. Picture pixels
        // are forced opaque, while the overlay mask keeps the colour and leaves alpha at either 0
        // or 0x80.
        std::mt19937 random(9);
        picture.resize(static_cast<size_t>(kWidth) * kHeight);
        for (u32& p : picture) p = random() | 0xFF000000u;
        overlay.resize(picture.size());
        for (u32& p : overlay) p = random() & 0x80FFFFFFu;
    }

    // Creates the window at the case's size, an output on the given path and a texture at the
    // picture's size. It sets the overlay if the case asks for one and uploads the whole picture.
    // EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
    // value, so callers check for null.
    std::unique_ptr<VideoOutput> Open(PlatformWindow& window, VideoOutput::Path path) {
        const Case& c = GetParam();
        std::string error;
        EXPECT_TRUE(window.Create("test", c.windowWidth, c.windowHeight, &error)) << error;
        auto output = VideoOutput::Create(&window, &error, path);
        EXPECT_NE(output, nullptr) << error;
        if (!output) return output;
        EXPECT_TRUE(output->EnsureTexture(kWidth, kHeight));
        if (c.overlay) {
            EXPECT_TRUE(output->SetOverlay(reinterpret_cast<const u8*>(overlay.data()), kWidth,
                                           kHeight, kWidth * 4));
        }
        Upload(*output, {0, 0, kWidth, kHeight});
        return output;
    }

    void Upload(VideoOutput& output, const Rect& r) {
        // The source pointer starts at the rectangle's top-left pixel, and the stride stays one
        // full picture row of kWidth*4 bytes, so Upload steps down rows of the whole picture.
        const u8* at = reinterpret_cast<const u8*>(picture.data() + r.top * kWidth + r.left);
        EXPECT_TRUE(output.Upload(r, at, kWidth * 4));
    }

    // The width and height read back are not checked; only the pixels are compared.
    static std::vector<u32> Shown(const VideoOutput& output) {
        std::vector<u32> pixels;
        i32 w = 0, h = 0;
        EXPECT_TRUE(output.ReadPixels(&pixels, &w, &h));
        return pixels;
    }

    std::vector<u32> picture, overlay;
};

TEST_P(FramebufferPath, APartialRedrawShowsWhatAWholeOneShows) {
    const Case& c = GetParam();
    PlatformWindow window, fresh;
    auto output = Open(window, VideoOutput::Path::kFramebuffer);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->RendererName(), "framebuffer");
    ASSERT_TRUE(output->Present(c.destination, c.filter));
    const std::vector<u32> first = Shown(*output);
    // When the destination is offset from the window's corner, the top-left window pixel lies in a
    // bar and must be opaque black. Otherwise the pixel is compared with itself and nothing is
    // checked.
    EXPECT_EQ(first[0], c.destination.left > 0 || c.destination.top > 0 ? 0xFF000000u : first[0]);

    // Frames of small changes, each presented by itself.
    for (const Rect& r : {Rect{10, 12, 30, 20}, Rect{200, 150, 203, 199}, Rect{0, 0, 1, 1},
                          Rect{kWidth - 7, kHeight - 5, kWidth, kHeight}}) {
        // Flipping the colour bits but not alpha keeps each pixel opaque while making it differ
        // from before.
        for (i32 y = r.top; y < r.bottom; ++y)
            for (i32 x = r.left; x < r.right; ++x) picture[y * kWidth + x] ^= 0x00FFFFFFu;
        // Each changed rectangle is uploaded and presented on its own. The rectangles include the
        // single pixel at the origin and one reaching the bottom-right corner.
        Upload(*output, r);
        ASSERT_TRUE(output->Present(c.destination, c.filter));
    }
    // The partial redraws must have changed what the window shows.
    EXPECT_NE(Shown(*output), first);
    // A second window drawn whole from the final picture.
    auto whole = Open(fresh, VideoOutput::Path::kFramebuffer);
    ASSERT_NE(whole, nullptr);
    // This output receives only the final picture in one upload, so equality means the partial
    // redraws left no stale or missed pixels at this scale, filter, bar layout and overlay.
    ASSERT_TRUE(whole->Present(c.destination, c.filter));
    EXPECT_EQ(Shown(*output), Shown(*whole)) << c.name;
}

// At 1:1 with point filtering, both paths must agree with each other and show exactly the uploaded
// pixels.
TEST(FramebufferPathTest, AtThePicturesSizeItShowsWhatTheRendererShows) {
    std::string error;
    ASSERT_TRUE(InitPlatformVideo(&error)) << error;
    std::mt19937 random(4);
    std::vector<u32> picture(static_cast<size_t>(kWidth) * kHeight);
    for (u32& p : picture) p = random() | 0xFF000000u;
    std::vector<std::vector<u32>> shown;
    for (const auto path : {VideoOutput::Path::kRenderer, VideoOutput::Path::kFramebuffer}) {
        PlatformWindow window;
        ASSERT_TRUE(window.Create("test", kWidth, kHeight, &error)) << error;
        auto output = VideoOutput::Create(&window, &error, path);
        ASSERT_NE(output, nullptr) << error;
        ASSERT_TRUE(output->EnsureTexture(kWidth, kHeight));
        ASSERT_TRUE(output->Upload({0, 0, kWidth, kHeight},
                                   reinterpret_cast<const u8*>(picture.data()), kWidth * 4));
        ASSERT_TRUE(output->Present({0, 0, kWidth, kHeight}, VideoFilter::Point));
        std::vector<u32> pixels;
        i32 w = 0, h = 0;
        ASSERT_TRUE(output->ReadPixels(&pixels, &w, &h));
        shown.push_back(pixels);
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[1], picture);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FramebufferPath,
    ::testing::Values(Case{"same size", kWidth, kHeight, {0, 0, kWidth, kHeight}, VideoFilter::Point, false},
                      Case{"linear, larger", 480, 300, {0, 0, 480, 300}, VideoFilter::Linear, false},
                      Case{"point, larger", 487, 301, {0, 0, 487, 301}, VideoFilter::Point, false},
                      Case{"bars", 500, 260, {42, 0, 458, 260}, VideoFilter::Linear, false},
                      Case{"overlay", 400, 250, {0, 0, 400, 250}, VideoFilter::Linear, true}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so spaces and
        // commas become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace vosk
