// Pictures read from real ".paz" archives written by the packer's library, keyed as the engine
// keys them: RC4-enciphered PNG entries, ".sqz" side files beside them, the caches on top.
#include <gtest/gtest.h>

#include "core/ArchiveSet.h"
#include "core/DebugLog.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SqzAnimation.h"
#include "graphics/pictures/SqzPlayer.h"
#include "graphics/pictures/SurfaceCache.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"
#include "tools/paz/PazWriter.h"

namespace vosk {
namespace {

// Opaque blue as 0xAARRGGBB.
constexpr u32 kBlue = 0xFF0000FF;

class PictureArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ArchiveKeys keys = ArchiveKeys::Defaults();
        // The 4x2 picture has column 0 half-transparent red and every other pixel opaque blue.
        const auto png = picturetest::EncodeRgbaPng(
            4, 2, [](u32 x, u32) { return x == 0 ? 0x80FF0000u : kBlue; });
        // Three frames of 8 pixels each, matching the 4x2 picture, each frame filled with one
        // colour.
        const auto sqz = picturetest::MakeSqz(picturetest::SolidFrames(3, 8), -1);
        // Every kind needs its archive for the set to open; "bg" serves kinds 1 and 2.
        for (int kind = 0; kind < kArchiveKindCount; ++kind) {
            if (kind == kArchiveBg2 || kind == kArchiveSe2) continue;
            // Layout and data key depend on the kind, and the data key also on the entry name, so
            // an entry read back under another name does not decipher.
            paz::PazWriter writer(paz::LayoutForKind(kind, 0, keys));
            auto add = [&](const std::string& name, const std::vector<u8>& data, bool compress) {
                writer.Add(name, data, {compress, paz::DataKeyForEntry(kind, name, keys)});
            };
            add("placeholder.txt", {1, 2, 3}, false);
            if (kind == kArchiveBg || kind == kArchiveSt || kind == kArchiveSys) {
                // Stored as "Pic.PNG" yet loaded as "pic.png", so the lookup ignores case. Only
                // the stand archive stores the picture compressed.
                add("Pic.PNG", png, kind == kArchiveSt);
                // A ".sqz" entry beside a picture gives the loaded surface its animation;
                // "still.png" has none, so it stays static.
                add("Pic.sqz", sqz, true);
                add("still.png", png, false);
            }
            ASSERT_TRUE(writer.Write(dir / ArchiveKindName(kind)));
        }
        ASSERT_TRUE(archives.Open(dir.path(), keys));
        for (int kind = 0; kind < kArchiveKindCount; ++kind)
            SetPictureArchiveReader(kind, archives.Get(kind));
        // Enciphered picture entries decode only under the same picture key the writer used.
        SetPictureKey(keys.dataKeys[kPictureDataKey]);
    }
    void TearDown() override {
        SetPictureKey("");
        // The readers point into `archives`, which dies with the fixture, so every slot is unset
        // here.
        for (int kind = 0; kind < kArchiveKindCount; ++kind) SetPictureArchiveReader(kind, nullptr);
    }

    test::TempDir dir;
    ArchiveSet archives;
    // Installs a manual graphics clock for the animation decoding and removes it when the fixture
    // ends.
    picturetest::ScopedManualClock time;
};

TEST_F(PictureArchiveTest, EveryPictureSlotLoadsAndAnimates) {
    for (int slot : {kArchiveBg, kArchiveBg2, kArchiveSt, kArchiveSys}) {
        ImageSurface s;
        // "[hflip]" mirrors the 4-wide picture, so the red column at x 0 shows at x 3. With alpha
        // kept it stays 0x80FF0000.
        ASSERT_TRUE(LoadPictureFromArchive(&s, slot, "[hflip]pic.png", true)) << slot;
        EXPECT_EQ(s.GetArchiveSlot(), slot);
        EXPECT_EQ(s.GetName(), "[hflip]pic.png");
        EXPECT_EQ(s.GetPixel(3, 1), 0x80FF0000u);
        EXPECT_EQ(s.GetPixel(0, 0), kBlue);
        ASSERT_TRUE(s.HasAnimation()) << slot;
        // WaitSqzDecode returns the frame it reached; frame 2 fills the surface with
        // FrameColour(2).
        EXPECT_EQ(WaitSqzDecode(s, 2), 2);
        EXPECT_EQ(s.GetPixel(1, 1), picturetest::FrameColour(2));
    }
}

TEST_F(PictureArchiveTest, EntriesOfOtherKindsOrNamesFail) {
    ImageSurface s;
    EXPECT_FALSE(LoadPictureFromArchive(&s, kArchiveScr, "pic.png", true));
    // A failed load still leaves a screen-width surface.
    EXPECT_EQ(s.GetWidth(), 1024);
    ImageSurface still;
    ASSERT_TRUE(LoadPictureFromArchive(&still, kArchiveSys, "still.png", false));
    // Loaded without alpha, the half-transparent red comes out opaque.
    EXPECT_EQ(still.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(still.HasAnimation());
    // Without the picture key the enciphered entry does not decode.
    SetPictureKey("");
    ImageSurface plain;
    EXPECT_FALSE(LoadPictureFromArchive(&plain, kArchiveSys, "still.png", true));
}

TEST_F(PictureArchiveTest, CachesReadTheirOwnSlot) {
    SurfaceCache backgrounds(2), stands(2);
    backgrounds.SetReader(archives.Get(kArchiveBg2));
    stands.SetReader(archives.Get(kArchiveSt));
    // Reading through the Bg2 slot finds the bg archive's entries; with alpha kept the red keeps
    // its 0x80 alpha.
    ImageSurface* bg = backgrounds.Load("pic.png", true);
    ImageSurface* st = stands.Load("pic.png", false);
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(bg->GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(st->GetPixel(0, 0), 0xFFFF0000u);
    // A second load of the same name returns the same cached surface.
    EXPECT_EQ(stands.Load("pic.png", false), st);
    EXPECT_EQ(stands.Load("missing.png", false), nullptr);
}

// A picture that cannot be loaded is told with its archive and the cause: in the log when the
// caller asks for nothing, else to the caller alone (a cache's caller too).
TEST_F(PictureArchiveTest, FailuresTellTheArchiveAndTheCause) {
    std::vector<std::string> lines;
    SetDebugLogPath(dir / "log.txt");
    SetDebugOutput([&](const std::string& line) { lines.push_back(line); });
    ImageSurface s;
    EXPECT_FALSE(LoadPictureFromArchive(&s, kArchiveScr, "pic.png", true));
    std::string why;
    // Passing `why` sends the cause to the caller and keeps it out of the log.
    EXPECT_FALSE(LoadPictureFromArchive(&s, kArchiveBg, "gone.png", true, &why));
    EXPECT_EQ(why, " in \"bg.paz\": not listed");
    SurfaceCache stands(2);
    stands.SetReader(archives.Get(kArchiveSt));
    EXPECT_EQ(stands.Load("missing.png", false, &why), nullptr);
    EXPECT_EQ(why, " in \"st.paz\": not listed");
    SetPictureKey("");
    EXPECT_FALSE(stands.Load("still.png", false, &why));
    // rfind at position 0 checks that `why` begins with this text.
    EXPECT_EQ(why.rfind(" in \"st.paz\": damaged or wrongly keyed, not loaded", 0), 0u) << why;
    SetDebugOutput({});
    // Restores the log path and output so later tests write to the default places.
    SetDebugLogPath("log.txt");
    // Only the scr failure asked for no cause, so it is the one line logged.
    EXPECT_EQ(lines, std::vector<std::string>{"picture pic.png in \"scr.paz\": not listed\n"});
}

}  // namespace
}  // namespace vosk
