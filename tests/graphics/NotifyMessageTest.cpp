/*
 * Tests CNotifyMessage. It turns a picture from an archive slot into a layer held by a
 * CLayerManager and places notices side by side below the bottom edge. On each Update a notice
 * slides up one pixel per elapsed millisecond, holds for its time, slides back down and is
 * removed. The fixture puts three PNGs in an in-memory reader in slot 4 and hooks a dirty-rect
 * list to the manager, so moves can be checked as invalidated rects. Results are read through
 * GetNotice, GetCount, GetNextX and the manager's layer list.
 */
#include "graphics/text/CNotifyMessage.h"

#include <gtest/gtest.h>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"

namespace vosk {
namespace {

using picturetest::EncodeRgbaPng;
using test::MemoryReader;

constexpr int kSysSlot = 4;

std::vector<u8> Picture(u32 width, u32 height) {
    // Only the size matters here; the pixels are opaque with low bits x*7+y, so (1, 2) is
    // 0xFF000009.
    return EncodeRgbaPng(width, height, [](u32 x, u32 y) { return 0xFF000000u | (x * 7 + y); });
}

class NotifyMessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With a key set, plain entries are deciphered into noise, so the key is cleared for these
        // unenciphered PNGs.
        SetPictureKey("");
        reader.Put("nmQuickSave.png", Picture(200, 40));
        reader.Put("nmWide.png", Picture(700, 30));
        reader.Put("nmGlow_ad.png", Picture(100, 20));
        // The slot reader is global and points at this fixture's reader, so TearDown must unset it
        // before the reader is destroyed.
        SetPictureArchiveReader(kSysSlot, &reader);
        manager.SetDirtyList(&dirty);
    }
    void TearDown() override { SetPictureArchiveReader(kSysSlot, nullptr); }

    const CNotifyMessage::Notice& First() const { return notices.GetNotice(0); }

    MemoryReader reader;
    DirtyRectList dirty;
    CLayerManager manager;
    // Declared after the manager, so it is built after it and destroyed before it; its destructor
    // takes its layers out of the still-living manager.
    CNotifyMessage notices{&manager};
};

TEST_F(NotifyMessageTest, ANoticeIsALayerWaitingBelowTheScreen) {
    ASSERT_TRUE(notices.AddNoticeText(kSysSlot, "nmQuickSave.png", 500));
    ASSERT_EQ(notices.GetCount(), 1u);
    const CNotifyMessage::Notice& n = First();
    EXPECT_FALSE(n.finished);
    EXPECT_EQ(n.remaining, 500);
    // Home y 640 is the screen height, so a new notice starts just below the visible area; next x
    // becomes the picture's 200-pixel width.
    EXPECT_EQ(n.home, (Point{0, 640}));
    EXPECT_EQ(n.position, (Point{0, 640}));
    EXPECT_TRUE(manager.HasLayer(&n.layer));
    EXPECT_EQ(n.layer.priority, CNotifyMessage::kNoticePriority);
    EXPECT_EQ(n.layer.GetDrawSurface(), &n.surface);
    EXPECT_TRUE(n.layer.visible);
    EXPECT_TRUE(n.layer.scaled);
    EXPECT_EQ(n.layer.position, (Point{0, 640}));
    EXPECT_EQ(n.layer.sourceRect, (Rect{0, 0, 200, 40}));
    EXPECT_EQ(n.layer.blendMode, 0);
    EXPECT_EQ(notices.GetNextX(), 200);
}

TEST_F(NotifyMessageTest, TheBlendModeComesFromThePictureName) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmGlow_ad.png", 500));
    // A name ending in "_ad" gives blend mode 4, against 0 for a plain name.
    EXPECT_EQ(First().layer.blendMode, 4);
}

// Trace: the first notice goes at 0 and next x becomes 200; the 700-wide one goes at 200 and ends
// at 900; the third would end at 1100, past 1024, so it wraps to 0.
TEST_F(NotifyMessageTest, NoticesLieSideBySideAndWrapAtTheRightEdge) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmWide.png", 500));
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    EXPECT_EQ(notices.GetNotice(0).home.x, 0);
    EXPECT_EQ(notices.GetNotice(1).home.x, 200);
    EXPECT_EQ(notices.GetNotice(2).home.x, 0) << "900 + 200 would cross 1024";
    EXPECT_EQ(notices.GetNextX(), 200);
}

TEST_F(NotifyMessageTest, APictureThatDoesNotLoadGivesNoNotice) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    EXPECT_FALSE(notices.AddNotice(kSysSlot, "missing.png", 500));
    // Slot 12 has no reader installed, so the load fails like a missing entry; neither failure
    // adds a layer or moves next x.
    EXPECT_FALSE(notices.AddNotice(12, "nmQuickSave.png", 500));
    EXPECT_EQ(notices.GetCount(), 1u);
    EXPECT_EQ(notices.GetNextX(), 200);
    EXPECT_EQ(manager.Layers().size(), 1u);

    // Without a manager no notice can be added, even for a picture that loads.
    CNotifyMessage unbound;
    EXPECT_FALSE(unbound.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    EXPECT_EQ(unbound.GetCount(), 0u);
}

// Time runs in steps of 10 ms from 1000; the notice is 40 pixels high and shown for 500 ms.
TEST_F(NotifyMessageTest, SlidesUpStaysAndSlidesDownOnePixelPerMillisecond) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    // Trace: the first update counts 1 ms and then each step 10 ms. y goes 639, 629, 619, 609 and
    // stops at 600, which is 640 minus the 40-pixel height. remaining falls 499 - 10k to 9 at k =
    // 49 and -1 at k = 50, where the slide down begins.
    notices.Update(1000);
    EXPECT_EQ(First().position.y, 639) << "the first update ever counts 1 ms";
    EXPECT_EQ(First().remaining, 499);
    const auto at = [&](int k) {
        notices.Update(1000 + 10 * k);
        return notices.GetCount() ? First().position.y : -1;
    };
    EXPECT_EQ(at(1), 629);
    EXPECT_EQ(at(2), 619);
    EXPECT_EQ(at(3), 609);
    EXPECT_EQ(at(4), 600) << "stops fully shown";
    EXPECT_EQ(First().layer.position.y, 600);
    for (int k = 5; k < 50; ++k) ASSERT_EQ(at(k), 600) << k;
    EXPECT_EQ(First().remaining, 9);
    EXPECT_EQ(at(50), 610) << "its time is over";
    EXPECT_LT(First().remaining, 0);
    EXPECT_EQ(at(51), 620);
    EXPECT_EQ(at(52), 630);
    EXPECT_EQ(at(53), 640);
    EXPECT_TRUE(First().finished);
    EXPECT_EQ(notices.GetNextX(), 200);
    // Removal happens on the update after the notice is back at 640 and marked finished.
    EXPECT_EQ(at(54), -1) << "gone 540 ms after it came: 500 ms and its height";
    EXPECT_TRUE(manager.Layers().empty());
    EXPECT_EQ(notices.GetNextX(), 0) << "the last one gone, the next starts at the left";
}

TEST_F(NotifyMessageTest, TheSameTimeTwiceMovesNothing) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    // The first update counts 1 ms; the second then counts 10.
    notices.Update(100);
    notices.Update(110);
    const Point position = First().position;
    const i32 remaining = First().remaining;
    dirty.Clear();
    notices.Update(110);
    EXPECT_EQ(First().position, position);
    EXPECT_EQ(First().remaining, remaining);
    EXPECT_EQ(dirty.Count(), 0);
    // Going from 110 back to 100 counts as 10 ms elapsed.
    notices.Update(100);
    EXPECT_EQ(First().remaining, remaining - 10) << "a clock that went back counts too";
}

TEST_F(NotifyMessageTest, MovingInvalidatesTheStripAboveTheHomeLine) {
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmWide.png", 500));
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    notices.Update(0);
    dirty.Clear();
    // Each moving notice invalidates the strip from its home line up by its height. The wide one
    // gives x 0 to 700 and y 610 to 640, the other x 700 to 900 and y 600 to 640, so the box is
    // their union.
    notices.Update(10);
    // The wide one is 30 pixels high, the other 40.
    EXPECT_EQ(dirty.BoundingBox(), (Rect{0, 600, 900, 640}));
}

TEST_F(NotifyMessageTest, ClearDeletesEveryNoticeAndCanRefreshTheScreen) {
    int refreshes = 0;
    notices.SetScreenRefresh([&] { ++refreshes; });
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmWide.png", 500));
    notices.Clear(false);
    EXPECT_EQ(notices.GetCount(), 0u);
    EXPECT_TRUE(manager.Layers().empty());
    EXPECT_EQ(refreshes, 0);
    // 200 + 700 from the two cleared notices.
    EXPECT_EQ(notices.GetNextX(), 900) << "Clear keeps the next x";
    notices.Update(5);
    // Only an update that removes the last notice resets next x; an empty list is left alone.
    EXPECT_EQ(notices.GetNextX(), 900) << "an already empty list keeps it too";
    ASSERT_TRUE(notices.AddNotice(kSysSlot, "nmQuickSave.png", 500));
    // 900 + 200 crosses 1024, so the notice after Clear wraps to 0.
    EXPECT_EQ(First().home.x, 0);
    notices.Clear(true);
    // Only Clear(true) calls the refresh set by SetScreenRefresh.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(NotifyMessageTest, DestroyingTheNoticesTakesTheirLayersAway) {
    {
        CNotifyMessage scoped(&manager);
        ASSERT_TRUE(scoped.AddNotice(kSysSlot, "nmQuickSave.png", 500));
        EXPECT_EQ(manager.Layers().size(), 1u);
    }
    EXPECT_TRUE(manager.Layers().empty());
}

}  // namespace
}  // namespace vosk
