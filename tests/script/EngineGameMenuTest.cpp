// The in-game button menu as the engine shows it: a menu background that the "sys" archive holds
// damaged, or not at all, still opens as a plain box in the corner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr u32 kRed = 0xFFFF0000u;
constexpr u32 kGreen = 0xFF00FF00u;

class EngineGameMenuTest : public test::EngineStageFixture {};

struct BackgroundCase {
    const char* label;
    bool autoPlay;  // the auto background shows instead of the skip one
    // What the archive holds under both background names: junk, or nothing.
    std::optional<std::string> entry;
    u32 box;
};

// The pointer goes to the lower right corner while the engine waits for a click: the menu grows
// to its full 172 x 169 and stands at (846, 456), its box opaque over the scene.
TEST_F(EngineGameMenuTest, AMissingOrDamagedBackgroundOpensAsAnOpaqueBox) {
    const BackgroundCase cases[] = {
        {"damaged skip background", false, "not a picture", kRed},
        {"missing skip background", false, std::nullopt, kRed},
        {"damaged auto background", true, "not a picture", kGreen},
        {"missing auto background", true, std::nullopt, kGreen},
    };
    constexpr u32 kScene = 0xFF102030u;
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.label);
        stagetest::ScopedArchiveSlot sys{kArchiveSys};
        if (c.entry) {
            const std::vector<u8> junk(c.entry->begin(), c.entry->end());
            sys.reader.Put("gameMenuBack.png", junk);
            sys.reader.Put("gameMenuBackAuto.png", junk);
        }
        stagetest::ScopedArchiveSlot bg{kArchiveBg, kArchiveBg2};
        bg.reader.Put("scene.png",
                      picturetest::EncodeRgbaPng(1024, 640, [](u32, u32) { return kScene; }));
        (void)parameters.SetPlayMode(c.autoPlay);
        ASSERT_EQ(parameters.GetPlayMode(), c.autoPlay);
        archive.Add("test.sc", ".stage scene.png * 0 0\n.message 1 * * Hello.\n");
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        engine->OnMouse(1020, 630);
        Frames(30);
        const ImageSurface& frame = Compose();
        for (const auto& [x, y] : {std::pair{940, 560}, {846, 456}, {1017, 624}})
            EXPECT_TRUE(test::PixelNear(frame.GetPixel(x, y), c.box)) << x << "," << y;
        for (const auto& [x, y] : {std::pair{845, 560}, {940, 455}, {1018, 560}, {940, 625}})
            EXPECT_TRUE(test::PixelNear(frame.GetPixel(x, y), kScene)) << x << "," << y;
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
