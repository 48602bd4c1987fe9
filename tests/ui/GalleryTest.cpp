// The picture gallery: pages of groups from the list in the interface archive, locked and seen
// groups from a "cgv.dat" the test writes, the page buttons and the way to the viewer.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/NameSet.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/PictureLists.h"
#include "ui/SceneCGView.h"
#include "ui/SceneMemoriesThumb.h"

namespace vosk {
namespace {

using uitest::ClickAt;
using uitest::OpenScene;
using uitest::SolidPng;

constexpr int kSys = 4;
constexpr u32 kBackground = 0xFF304050u;
constexpr u32 kThumbnail = 0xFF8040C0u;
constexpr u32 kDimmedThumbnail = 0xFF402060u;
constexpr u32 kLocked = 0xFF202020u;

// "*g00.png" .. the heads of `groups` groups; every third group has two more pictures.
std::string GroupList(int groups) {
    std::string text;
    for (int g = 0; g < groups; ++g) {
        char head[16];
        std::snprintf(head, sizeof head, "g%02d", g);
        text += std::string("*") + head + ".png\n";
        if (g % 3 == 0) text += std::string(head) + "a.png\r\n" + head + "b.png\n";
    }
    return text;
}

class GalleryTest : public ::testing::Test {
  protected:
    // The gallery's pictures, the list of `groups` groups and thumbnails of the named heads.
    void WriteGallery(int groups, const std::vector<std::string>& thumbnails,
                      bool background = true) {
        uitest::TestArchives::Entries entries;
        if (background) entries["cgmode0.png"] = SolidPng(dir, 1024, 640, kBackground);
        entries["cgmode0list.txt"] = uitest::TextBytes(GroupList(groups));
        for (const std::string& name : thumbnails)
            entries["cgthumb\\" + name] = SolidPng(dir, 128, 80, kThumbnail);
        archives.Write(kSys, entries);
    }
    // The seen set as the program has it: lowered names, read from "cgv.dat".
    void Seen(const std::vector<std::string>& names) {
        NameSet written;
        written.SetFileName(dir / "cgv.dat");
        for (const std::string& name : names) written.Add(name);
        // An empty set is not written: no file.
        ASSERT_EQ(written.Save(), !names.empty());
        LoadSeen();
    }
    void LoadSeen() {
        seen.SetFileName(dir / "cgv.dat");
        seen.SetLowerCase(true);
        (void)seen.Load();  // no file (nothing seen) or a damaged one both leave it empty
    }
    std::unique_ptr<SceneMemoriesThumb> Page(i32 page, i32 list = 0) {
        GalleryServices services;
        services.seenPictures = &seen;
        services.doubleBuffer = &buffers;
        return std::make_unique<SceneMemoriesThumb>(menu.Env(), services, list, page);
    }

    test::TempDir dir;
    uitest::TestArchives archives{dir};
    uitest::MenuRecorder menu;
    NameSet seen;
    LayerDoubleBuffer buffers{menu.layers};
};

TEST_F(GalleryTest, PagesShowSeenGroupsAndLockTheOthers) {
    WriteGallery(30, {"g00.png", "g03.png", "g27.png"});
    Seen({"g00.png", "g03.png", "G27.PNG", "g04a.png"});
    struct Case {
        i32 page;
        std::vector<i32> unlocked;
        i32 groupsShown;
    };
    for (const Case& c : {Case{0, {0, 3}, 25}, Case{1, {2}, 5}}) {
        SCOPED_TRACE(c.page);
        auto gallery = Page(c.page);
        ASSERT_TRUE(gallery->IsReady());
        EXPECT_EQ(gallery->GetPageCount(), 2);
        EXPECT_EQ(gallery->UnlockedSlots(), c.unlocked);
        for (i32 slot = 0; slot < SceneMemoriesThumb::kSlots; ++slot) {
            const i32 x = SceneMemoriesThumb::SlotX(slot) + 64;
            const i32 y = SceneMemoriesThumb::SlotY(slot) + 40;
            const bool open = std::count(c.unlocked.begin(), c.unlocked.end(), slot) > 0;
            const u32 expected = open                   ? kDimmedThumbnail
                                 : slot < c.groupsShown ? kLocked
                                                        : kBackground;
            EXPECT_EQ(gallery->Picture().GetPixel(x, y), expected) << "slot " << slot;
        }
    }
}

TEST_F(GalleryTest, PointerLightsASeenThumbnailAndAClickOpensItsGroup) {
    WriteGallery(7, {"g03.png"});
    Seen({"g03.png"});
    auto gallery = Page(0);
    ASSERT_TRUE(OpenScene(*gallery, menu.ticks));
    const i32 x = SceneMemoriesThumb::SlotX(3) + 10, y = SceneMemoriesThumb::SlotY(3) + 10;
    gallery->OnMouse(x, y, 0, 1);
    EXPECT_EQ(gallery->Overlay().GetPixel(x, y), kThumbnail);
    // A locked slot does not react.
    ClickAt(*gallery, SceneMemoriesThumb::SlotX(1) + 10, SceneMemoriesThumb::SlotY(1) + 10);
    EXPECT_TRUE(gallery->Update());
    EXPECT_EQ(menu.pending, nullptr);

    ClickAt(*gallery, x, y);
    EXPECT_TRUE(gallery->Update());
    const auto* viewer = dynamic_cast<const SceneCGView*>(menu.pending.get());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Names(), (std::vector<std::string>{"g03.png", "g03a.png", "g03b.png"}));
    EXPECT_EQ(viewer->GetList(), 0);
    EXPECT_EQ(viewer->GetPage(), 0);
}

TEST_F(GalleryTest, PageButtonsWrapAroundAndRequestedPagesAreClamped) {
    WriteGallery(60, {});
    Seen({});
    struct Case {
        i32 requested;
        i32 shown;
        i32 x;  // a point of the button clicked
        i32 expectedPage;
    };
    const std::vector<Case> cases = {
        {0, 0, 650, 2},   // Back from the first page: the last
        {2, 2, 780, 0},   // Next from the last page: the first
        {9, 2, 650, 1},   // beyond the end: the last page
        {-3, 0, 780, 1},  // before the start: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        menu.pending.reset();
        auto gallery = Page(c.requested);
        EXPECT_EQ(gallery->GetPage(), c.shown);
        ASSERT_TRUE(OpenScene(*gallery, menu.ticks));
        ClickAt(*gallery, c.x, 590);
        EXPECT_TRUE(gallery->Update());
        const auto* next = dynamic_cast<const SceneMemoriesThumb*>(menu.pending.get());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetPage(), c.expectedPage);
    }
}

TEST_F(GalleryTest, SinglePageModeAndReturn) {
    WriteGallery(3, {});
    Seen({});
    auto gallery = Page(0);
    EXPECT_EQ(gallery->GetPageCount(), 1);
    EXPECT_FALSE(gallery->PageButton(SceneMemoriesThumb::kBack).IsEnabled());
    EXPECT_FALSE(gallery->PageButton(SceneMemoriesThumb::kNext).IsEnabled());
    EXPECT_FALSE(gallery->PageButton(SceneMemoriesThumb::kMode).IsEnabled());
    ASSERT_TRUE(OpenScene(*gallery, menu.ticks));
    for (i32 x : {200, 650, 780}) ClickAt(*gallery, x, 590);
    EXPECT_TRUE(gallery->Update());
    EXPECT_EQ(menu.pending, nullptr);
    ClickAt(*gallery, 900, 590);
    EXPECT_TRUE(gallery->Update());
    EXPECT_TRUE(menu.PendingIs(MenuTarget::Memories));
    menu.pending.reset();
    EXPECT_TRUE(gallery->OnRightClick());
    EXPECT_TRUE(menu.PendingIs(MenuTarget::Memories));
}

// Whatever is missing or damaged, the gallery builds: a damaged or empty "cgv.dat" locks every
// group, a missing thumbnail is a translucent green block that still opens its group, a missing
// background is white, a missing list shows no group.
TEST_F(GalleryTest, BadInputStillBuildsAPage) {
    WriteGallery(4, {});
    for (const std::string& contents : {std::string(), std::string("\x78\x9c garbage", 10)}) {
        dir.Write("cgv.dat", contents);
        LoadSeen();
        EXPECT_EQ(seen.Count(), 0u);
        auto gallery = Page(0);
        EXPECT_TRUE(gallery->UnlockedSlots().empty());
    }

    Seen({"g01.png"});
    auto gallery = Page(0);
    EXPECT_EQ(gallery->UnlockedSlots(), std::vector<i32>{1});
    EXPECT_EQ(gallery->Picture().GetPixel(SceneMemoriesThumb::SlotX(1) + 5,
                                          SceneMemoriesThumb::SlotY(1) + 5),
              0x64007F00u);
    EXPECT_TRUE(gallery->SlotButton(1).IsEnabled());

    archives.Write(kSys, {});
    auto bare = Page(0);
    ASSERT_TRUE(bare->IsReady());
    EXPECT_EQ(bare->GetPageCount(), 0);
    EXPECT_TRUE(bare->UnlockedSlots().empty());
    EXPECT_EQ(bare->Picture().GetPixel(500, 300), 0xFFFFFFFFu);
    EXPECT_TRUE(Page(0, 7)->UnlockedSlots().empty());
}

TEST_F(GalleryTest, SeenAliasUnlocksItsGroupForGood) {
    archives.Write(kSys,
                   {{"cgmode0list.txt", uitest::TextBytes("*ev038a01.png\n*ev244a02.png\n")}});
    Seen({"ev038a01_mugai_a.png"});
    auto gallery = Page(0);
    EXPECT_EQ(gallery->UnlockedSlots(), std::vector<i32>{0});
    EXPECT_TRUE(seen.Contains("ev038a01.png"));
    EXPECT_FALSE(seen.Contains("ev244a02.png"));
}

TEST(PictureListTest, GroupsAndTheirPictures) {
    const std::vector<std::string> names = ParsePictureList(
        "; a comment\n*ev003.png\n*ev004.png\nev004a00.png\n\n*ev005a01.png\r\nev005a00.png\n"
        "ev005b01.png\n" +
        std::string(300, 'x') + "\n*ev006.png");
    EXPECT_EQ(PictureGroupHeads(names), (std::vector<u32>{0, 1, 3, 6}));
    EXPECT_EQ(PictureGroup(names, 1), (std::vector<std::string>{"ev004.png", "ev004a00.png"}));
    EXPECT_EQ(PictureGroup(names, 3),
              (std::vector<std::string>{"ev005a01.png", "ev005a00.png", "ev005b01.png"}));
    EXPECT_EQ(PictureGroup(names, 6), std::vector<std::string>{"ev006.png"});
    EXPECT_TRUE(PictureGroup(names, 7).empty());
}

}  // namespace
}  // namespace vosk
