// The extras end to end on the demo game: the title's "Memories" (open once the story has ended)
// leads to the extras menu, its first entry to the picture gallery, a seen group to the picture
// viewer, which shows the group's pictures and scrolls the wide one; the way back leads through
// the gallery and the extras menu to the title.
#include <gtest/gtest.h>

#include <memory>

#include "core/ArchiveSet.h"
#include "core/NameSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// Pixels of the rectangle where the two pictures differ by more than a rounding step, the second
// read from (dx, dy) further.
size_t Differing(const ImageSurface& a, const ImageSurface& b, const Rect& area, i32 dx = 0,
                 i32 dy = 0) {
    size_t differing = 0;
    for (i32 y = area.top; y < area.bottom; y += 3) {
        for (i32 x = area.left; x < area.right; x += 3) {
            const u32 pa = a.GetPixel(x, y), pb = b.GetPixel(x + dx, y + dy);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((pa >> shift) & 0xFF) - static_cast<int>((pb >> shift) & 0xFF);
                if (d > 2 || d < -2) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

size_t CountOf(const ImageSurface& shot, const Rect& area, u32 rgb) {
    size_t count = 0;
    for (i32 y = area.top; y < area.bottom; ++y)
        for (i32 x = area.left; x < area.right; ++x)
            if ((shot.GetPixel(x, y) & 0xFFFFFF) == rgb) ++count;
    return count;
}

bool AllOf(const ImageSurface& shot, const Rect& area, u32 rgb) {
    return CountOf(shot, area, rgb) == static_cast<size_t>(area.Width()) * area.Height();
}

// The title's entry names as the demo draws them: enabled, and lit under the pointer (a disabled
// entry's grey is blended into the picture and has neither).
constexpr u32 kEntryInk = 0xE6E8F0;
constexpr u32 kLitEntryInk = 0xFFE296;

class ExtrasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
        // The story has ended once, and the player has seen the quay's and the ferry's pictures.
        ASSERT_TRUE(test::MarkTheStoryEnded(game, {"vosk_H001"}));
        NameSet seen;
        seen.SetFileName(game / "save/cgv.dat");
        seen.Add("ev001.png");
        seen.Add("ev002.png");
        ASSERT_TRUE(seen.Save());
    }

    std::unique_ptr<ImageSurface> Shot(const std::string& name) {
        auto shot = std::make_unique<ImageSurface>();
        EXPECT_TRUE(LoadPng(shot.get(), game / name)) << name;
        return shot;
    }
    std::unique_ptr<ImageSurface> Picture(int slot, const std::string& name) {
        auto picture = std::make_unique<ImageSurface>();
        EXPECT_TRUE(game.LoadArchivePicture(slot, name, picture.get())) << name;
        return picture;
    }

    GameFolder game;
};

TEST_F(ExtrasTest, TitleExtrasGalleryViewerAndBackToTheTitle) {
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    std::string script = "timeout 80\nwaitscene SceneMainMenu\n";
    script += "click 900 200\nwaitscene SceneMemories\nwait 5\n" + shot("extras.png");
    script += "click 800 120\nwaitscene SceneMemoriesThumb\nwait 5\n" + shot("gallery.png");
    script += "click 160 70\nwaitscene SceneCGView\nwait 5\n" + shot("first.png");
    script += "key right\nwait 5\n" + shot("scrolled.png");
    script += "click 500 300\nwait 120\n" + shot("second.png");
    script += "click 500 300\nwaitscene SceneMemoriesThumb\n";
    script += "rclick 500 300\nwaitscene SceneMemories\n";
    script += "click 896 595\nwaitscene SceneMainMenu\nwait 5\n" + shot("title.png");
    script += "click 900 255\n";
    const RunResult run = RunProgram(game, script, "extras");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const Rect left{0, 0, 600, 640};
    EXPECT_EQ(Differing(*Shot("extras.png"), *Picture(kArchiveSys, "memories.png"), left), 0u);

    // The two seen groups show their thumbnails, the other two are locked dark frames.
    const std::unique_ptr<ImageSurface> galleryShot = Shot("gallery.png");
    const ImageSurface& gallery = *galleryShot;
    EXPECT_FALSE(AllOf(gallery, {96, 32, 224, 112}, 0x202020));
    EXPECT_FALSE(AllOf(gallery, {272, 32, 400, 112}, 0x202020));
    EXPECT_TRUE(AllOf(gallery, {448, 32, 576, 112}, 0x202020));
    EXPECT_TRUE(AllOf(gallery, {624, 32, 752, 112}, 0x202020));

    // The wide first picture, then scrolled 200 pixels to the right, then the group's second.
    const Rect screen{0, 0, 1024, 640};
    const std::unique_ptr<ImageSurface> widePicture = Picture(kArchiveBg2, "ev001.png");
    const ImageSurface& wide = *widePicture;
    ASSERT_EQ(wide.GetWidth(), 1536);
    EXPECT_EQ(Differing(*Shot("first.png"), wide, screen), 0u);
    EXPECT_EQ(Differing(*Shot("scrolled.png"), wide, screen, 200, 0), 0u);
    EXPECT_EQ(Differing(*Shot("second.png"), *Picture(kArchiveBg2, "ev001b.png"), screen), 0u);

    EXPECT_EQ(Differing(*Shot("title.png"), *Picture(kArchiveSys, "topmenu2.png"), left), 0u);
}

// The extras menu's opening plays in a game scene and leads, by its first choice, to the
// scene-memory menu; the unlocked replay plays and comes back there, locked ones stay dark.
TEST_F(ExtrasTest, OpeningLeadsToTheSceneMemoriesWhoseReplayComesBack) {
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    const std::string page = "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";
    std::string script = "timeout 80\nwaitscene SceneMainMenu\n";
    script += "click 900 200\nwaitscene SceneMemories\n";
    script += "click 800 200\nwaitscene SceneGame\nwait 200\n" + page;
    // Two choice bars centred above the message window: the first is at 205.
    script += "wait 60\nclick 512 205\nwaitscene SceneReminiscences\nwait 5\n" + shot("scenes.png");
    script += "click 640 200\nwaitscene SceneGame\nwait 200\n" + shot("replay.png");
    script += page + page + "waitscene SceneReminiscences\n";
    script += "click 896 595\nwaitscene SceneMemories\n";
    script += "click 896 595\nwaitscene SceneMainMenu\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "replay");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const std::unique_ptr<ImageSurface> scenes = Shot("scenes.png");
    EXPECT_FALSE(AllOf(*scenes, {576, 160, 704, 240}, 0x202020)) << "unlocked";
    EXPECT_TRUE(AllOf(*scenes, {800, 160, 928, 240}, 0x202020)) << "locked";
    EXPECT_TRUE(AllOf(*scenes, {576, 336, 704, 416}, 0x202020)) << "locked";
    EXPECT_EQ(Differing(*Shot("replay.png"), *Picture(kArchiveBg2, "ev001.png"), {0, 0, 100, 300}),
              0u);
}

// The added edition opens from the title once the story has ended: its entry "Lumbra" looks
// enabled and lights under the pointer; its menu, Tavel's episode on its stage, back to its menu
// when the episode ends, and its "Return" to the title.
TEST_F(ExtrasTest, TitleAddedEditionEpisodeAndBack) {
    const auto shot = [&](const char* name) { return "shot " + (game / name) + "\n"; };
    const std::string page = "wait 20\nclick 500 300\nwait 20\nclick 500 300\n";
    std::string script = "timeout 80\nwaitscene SceneMainMenu\n";
    script += "move 500 400\nwait 5\n" + shot("normal.png");
    // Resting on the entry lights it and shows its tip (after half a second; 80 frames are more).
    script += "move 900 228\nwait 80\n" + shot("tip.png");
    script += "click 900 228\nwaitscene SceneAppendMenu\nwait 5\n" + shot("edition.png");
    script += "click 760 100\nwaitscene SceneGame\nwait 100\n" + shot("episode.png");
    script += page + page + "waitscene SceneAppendMenu\nwait 5\n" + shot("back.png");
    script += "click 896 592\nwaitscene SceneMainMenu\nwait 5\n" + shot("title.png");
    script += "click 900 255\n";
    const RunResult run = RunProgram(game, script, "edition");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // The entry is drawn enabled: its name in the entries' light ink, and lit under the pointer.
    const std::unique_ptr<ImageSurface> normal = Shot("normal.png");
    const std::unique_ptr<ImageSurface> tip = Shot("tip.png");
    const Rect lumbra{850, 214, 1024, 242};
    EXPECT_GT(CountOf(*normal, lumbra, kEntryInk), 50u) << "the normal look";
    EXPECT_EQ(CountOf(*normal, lumbra, kLitEntryInk), 0u);
    EXPECT_GT(CountOf(*tip, lumbra, kLitEntryInk), 50u) << "the hover look under the pointer";
    EXPECT_EQ(CountOf(*tip, {850, 186, 1024, 214}, kLitEntryInk), 0u) << "only that entry lit";

    // The tip's pale box with its text, below the pointer, moved left to stay on the screen.
    const Rect belowPointer{0, 228 + 20, 1024, 228 + 20 + 30};
    size_t tipPixels = 0;
    for (i32 y = belowPointer.top; y < belowPointer.bottom; ++y)
        for (i32 x = belowPointer.left; x < belowPointer.right; ++x)
            if ((tip->GetPixel(x, y) & 0xFFFFFF) == 0xFFFFE1) ++tipPixels;
    EXPECT_GT(tipPixels, 2000u) << "the entry's tip is shown";

    const Rect left{0, 0, 500, 640};
    const std::unique_ptr<ImageSurface> menu = Picture(kArchiveSys, "olmenu.png");
    const std::unique_ptr<ImageSurface> edition = Shot("edition.png");
    EXPECT_EQ(Differing(*edition, *menu, left), 0u) << "the added edition's menu";
    EXPECT_GT(test::DifferingInMessageArea(*edition, *Shot("episode.png")), 500u)
        << "Tavel's episode shows its first line";
    EXPECT_EQ(
        Differing(*Shot("episode.png"), *Picture(kArchiveBg2, "netsdawn.png"), {0, 0, 100, 300}),
        0u)
        << "Tavel's episode plays on a stage of its own";
    EXPECT_EQ(Differing(*Shot("back.png"), *menu, left), 0u) << "its end returns to the menu";
    EXPECT_EQ(Differing(*Shot("title.png"), *Picture(kArchiveSys, "topmenu2.png"), left), 0u);
}

}  // namespace
}  // namespace vosk
