/*
 * Checks the stage animators: EyeAnimater's blink tables and pending hold, LipAnimater's mouth
 * states driven by voice levels, and UniAnimater's frame lists, plus behaviour they share, such as
 * hidden and invisible parts, blank pictures, position offsets, layer records and character part
 * hosts. Rig builds an animator of any kind with a seeded CrtRandom and one solid 2 x 2 frame per
 * name. The frame's colour is its index + 1, so Shown recovers which frame is on the current
 * surface. Tests drive time by passing explicit clock values to Update and then read back the
 * frame shown, the state or the part record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/CrtRandom.h"
#include "graphics/layers/CLayerManager.h"
#include "stage/AnimaterNames.h"
#include "stage/CharDefinition.h"
#include "stage/CharacterPartHost.h"
#include "stage/EyeAnimater.h"
#include "stage/LipAnimater.h"
#include "stage/UniAnimater.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using stagetest::Solid;

// An animator of each kind with one solid 2 x 2 frame per name; the frame's colour is its
// index + 1, so the frame shown can be told from the current surface.
template <class T>
struct Rig {
    // table -1 leaves the default blink table in use, which, as the seeded-pause test shows, adds
    // a random pause to each cycle.
    explicit Rig(const std::vector<std::string>& names, i32 table = -1, u32 seed = 1)
        : random(seed) {
        // services keeps a pointer to random, so random must outlive the animator; being declared
        // first, it is destroyed last.
        services.random = &random;
        services.defaultBlinkTable = table;
        animator = std::make_unique<T>("part", services, kStagePartPriority, true, true);
        for (size_t i = 0; i < names.size(); ++i)
            animator->AddSequence(names[i], Solid(2, 2, static_cast<u32>(i + 1)), {0, 0});
    }
    // Index of the frame shown, -1 for the blank picture or none.
    int Shown() const {
        const ImageSurface* s = animator->GetCurrentSurface();
        // Anything not 2 pixels wide, such as the blank picture, gives -1; a frame with colour 3
        // gives index 2.
        return s && s->GetWidth() == 2 ? static_cast<int>(s->GetPixel(0, 0)) - 1 : -1;
    }
    CrtRandom random;
    AnimaterServices services;
    std::unique_ptr<T> animator;
};

std::vector<std::string> EyeNames() {
    return {EyePartName(0), EyePartName(1), EyePartName(2)};
}

std::vector<std::string> MouthNames() {
    return {MouthPartName(0), MouthPartName(1), MouthPartName(2)};
}

// A clock value to pass to Update and the frame index expected afterwards.
struct Tick {
    u32 clock;
    int frame;
};

TEST(EyeAnimaterTest, SteadyTableBlinksWithoutRandomPauses) {
    Rig<EyeAnimater> rig(EyeNames(), kSteadyEyeBlinkTable);
    // Frames change every 30 ticks (0 at 100, 1 at 130, 2 at 160), come back through 1 to 0 at
    // 220, and the next cycle starts at 250 with no pause between cycles.
    const Tick ticks[] = {{100, 0}, {129, 0}, {130, 1}, {160, 2}, {189, 2},
                          {190, 1}, {220, 0}, {250, 1}, {280, 2}};
    for (const Tick& t : ticks) {
        rig.animator->Update(t.clock);
        EXPECT_EQ(rig.Shown(), t.frame) << "at " << t.clock;
    }
}

TEST(EyeAnimaterTest, DefaultTableAddsASeededPauseToEachCycle) {
    Rig<EyeAnimater> rig(EyeNames(), -1, 77);
    CrtRandom expected(77);
    // A second generator with the same seed reproduces the draw; with the formula 10 + n % 500 +
    // 50 the pause falls between 60 and 559 ticks.
    const u32 pause = 10 + expected.Next() % 500 + 50;
    rig.animator->Update(1000);
    EXPECT_EQ(rig.Shown(), 0);
    // The eye stays on frame 0 up to one tick before the pause ends, turns to frame 1 exactly when
    // it ends, and reaches frame 2 ten ticks later.
    rig.animator->Update(1000 + pause - 1);
    EXPECT_EQ(rig.Shown(), 0);
    rig.animator->Update(1000 + pause);
    EXPECT_EQ(rig.Shown(), 1);
    rig.animator->Update(1000 + pause + 10);
    EXPECT_EQ(rig.Shown(), 2);
    EXPECT_GE(pause, 60u);
    EXPECT_LE(pause, 559u);
}

TEST(EyeAnimaterTest, TableNumberAfterTheFrameName) {
    const struct {
        const char* suffix;
        i32 table;
    } cases[] = {{"", 2}, {" 0", 0}, {" 3", 3}, {" 5", 5}, {" 9", 2}, {" -1", 2}, {" x", 2}};
    for (const auto& c : cases) {
        Rig<EyeAnimater> rig({});
        rig.animator->AddSequence(EyePartName(0) + c.suffix, Solid(2, 2, 1), {});
        EXPECT_EQ(rig.animator->GetBlinkTable(), c.table) << "'" << c.suffix << "'";
        // The sequence is stored under the bare name, without the number.
        EXPECT_NE(rig.animator->FindSequence(EyePartName(0)), nullptr);
    }
}

TEST(EyeAnimaterTest, PendingEyeStopsOpenUntilCleared) {
    Rig<EyeAnimater> rig(EyeNames(), kSteadyEyeBlinkTable);
    rig.animator->Update(100);
    rig.animator->Update(130);  // half
    // Marked in the middle of a blink, the eye finishes it and then holds frame 0 through 400.
    rig.animator->MarkPending();
    for (u32 clock : {160u, 190u, 220u}) rig.animator->Update(clock);
    EXPECT_EQ(rig.Shown(), 0);  // blinked to the end and opened
    rig.animator->Update(400);
    EXPECT_EQ(rig.Shown(), 0);
    rig.animator->ClearPending();
    // Once cleared, the next update starts a blink again.
    rig.animator->Update(401);
    EXPECT_EQ(rig.Shown(), 1);
}

TEST(LipAnimaterTest, MouthFollowsTheVoiceLevel) {
    Rig<LipAnimater> rig(MouthNames());
    const struct {
        u32 level;
        bool fresh;
        i32 counter;
        i32 state;
    } steps[] = {
        {1000, true, 1, 1}, {1200, true, 2, 2}, {1300, true, 3, 2},  {100, true, 3, 2},
        {1100, true, 4, 1}, {500, true, 5, 0},  {900, true, 6, 1},   {850, true, 7, 1},
        {1000, true, 8, 2}, {900, false, 9, 1}, {2000, true, 10, 2}, {1700, true, 11, 1},
        {820, true, 12, 0}, {799, true, 13, 0},
    };
    for (const auto& s : steps) {
        rig.animator->OnVoiceLevel({s.level, s.counter, s.fresh});
        EXPECT_EQ(rig.animator->GetMouthState(), s.state) << "counter " << s.counter;
    }
    // The picture follows the last state, 0.
    EXPECT_EQ(rig.Shown(), 0);
}

// list is frame-list text, ticks are the expected frames over time, and runningAtEnd is whether
// the list is still playing after the last tick.
struct UniCase {
    const char* list;
    std::vector<Tick> ticks;
    bool runningAtEnd;
};

TEST(UniAnimaterTest, FrameListsPlayByTheClock) {
    const UniCase cases[] = {
        // a and b alternate every 10 ticks for ever.
        {"@;a:10;b:10;~", {{1, 0}, {5, 0}, {11, 1}, {20, 1}, {21, 0}, {31, 1}, {41, 0}}, true},
        // Without "~" the list shows b and stops.
        {"@;a:10;b:10", {{1, 0}, {11, 1}, {21, 1}, {51, 1}}, false},
        // "~" without "@" does not loop.
        {"a:10;b:10;~", {{1, 0}, {11, 1}, {21, 1}, {22, 1}}, false},
        // A long pause shows the next frame only.
        {"a:10;b:10;c:10", {{1, 0}, {1000, 1}, {1010, 2}}, true},
        // "*" hides the part; a placed frame is a frame.
        {"a:10;*:10;b(3,4):10", {{1, 0}, {11, -1}, {21, 1}}, true},
    };
    for (const UniCase& c : cases) {
        Rig<UniAnimater> rig({"a", "b", "c"});
        for (const UniFrameItem& item : ParseFrameList(c.list)) rig.animator->AddFrameItem(item);
        // Shows the first item's frame before any Update, so each case starts from a frame that is
        // already showing.
        rig.animator->ShowRestFrame();
        for (const Tick& t : c.ticks) {
            rig.animator->Update(t.clock);
            EXPECT_EQ(rig.Shown(), t.frame) << c.list << " at " << t.clock;
        }
        EXPECT_EQ(rig.animator->IsRunning(), c.runningAtEnd) << c.list;
    }
}

TEST(UniAnimaterTest, ALoopWithoutFramesCannotSpin) {
    // Each list has a loop with no frame inside it; Update must still return, and the animator
    // stays running.
    for (const char* list : {"@;~", "@;~;a:10", "@;@;~;~"}) {
        Rig<UniAnimater> rig({"a"});
        for (const UniFrameItem& item : ParseFrameList(list)) rig.animator->AddFrameItem(item);
        for (u32 clock = 1; clock < 5; ++clock) rig.animator->Update(clock);  // returns at all
        EXPECT_TRUE(rig.animator->IsRunning()) << list;
    }
}

TEST(UniAnimaterTest, PlacedFrameMovesThePart) {
    Rig<UniAnimater> rig({"a"});
    rig.animator->SetTargetPosition(100, 200);
    for (const UniFrameItem& item : ParseFrameList("a(3,4):10")) rig.animator->AddFrameItem(item);
    rig.animator->Update(1);
    // The item's offset is added to the target: 100 + 3 and 200 + 4.
    EXPECT_EQ(rig.animator->GetPart()->position, (Point{103, 204}));
}

TEST(AnimaterTest, UnknownFrameShowsBlankAndStillReachesChildren) {
    Rig<EyeAnimater> parent({"x"});
    Rig<EyeAnimater> child({"y", "z"});
    parent.animator->AddChild(child.animator.get());
    // The parent has no "z", so it shows the blank picture, a surface that is not null; the child
    // has "z" as index 1 and shows it.
    parent.animator->SelectSequence("z");
    EXPECT_EQ(parent.Shown(), -1);
    EXPECT_NE(parent.animator->GetCurrentSurface(), nullptr);
    EXPECT_EQ(child.Shown(), 1);
}

TEST(AnimaterTest, AnInvisibleAnimatorPlacesNothing) {
    Rig<UniAnimater> rig({"a"});
    // An invisible animator selecting a frame keeps neither a surface nor a current part.
    rig.animator->SetVisible(false);
    rig.animator->SelectSequence("a");
    EXPECT_EQ(rig.animator->GetCurrentSurface(), nullptr);
    EXPECT_EQ(rig.animator->GetCurrentPart(), nullptr);
}

// Whatever a hidden animator is asked to show, it places and keeps nothing: shown again, its
// record shows the frame it showed before it was hidden.
TEST(AnimaterTest, AHiddenAnimatorShowsWhatItShowedWhenItComesOut) {
    Rig<EyeAnimater> rig(EyeNames());
    rig.animator->SelectSequence(EyePartName(0));
    const LayerEntry* record = rig.animator->GetPart();
    // The record and its draw surface are compared by pointer to prove that nothing replaces them
    // while hidden.
    const ImageSurface* open = record->GetDrawSurface();
    ASSERT_EQ(rig.Shown(), 0);
    rig.animator->SetVisible(false);
    for (const std::string& name : {EyePartName(2), std::string("none"), EyePartName(1)}) {
        rig.animator->SelectSequence(name);
        EXPECT_EQ(rig.Shown(), 0) << "while hidden";
        EXPECT_EQ(record->GetDrawSurface(), open);
    }
    rig.animator->SetVisible(true);
    EXPECT_EQ(rig.Shown(), 0);
    EXPECT_EQ(record->GetDrawSurface(), open);
    // Coming out also marks the record visible again.
    EXPECT_TRUE(record->visible);
}

// A part that comes out for the first time shows the frame its rule stands on: the eye and
// the mouth their resting frames, a frame list the frame of its item.
TEST(AnimaterTest, APartComingOutForTheFirstTimeShowsAFrame) {
    Rig<EyeAnimater> eye(EyeNames());
    Rig<LipAnimater> mouth(MouthNames());
    Rig<UniAnimater> list({"a", "b", "c"});
    for (const UniFrameItem& item : ParseFrameList("a:10;b:1000"))
        list.animator->AddFrameItem(item);
    const struct {
        const char* kind;
        Animater* animator;
        std::function<int()> shown;
        int expected;
    } cases[] = {{"eye", eye.animator.get(), [&] { return eye.Shown(); }, 0},
                 {"mouth", mouth.animator.get(), [&] { return mouth.Shown(); }, 0},
                 {"list", list.animator.get(), [&] { return list.Shown(); }, 1}};
    // Everything is hidden first, so the frames chosen next are applied while nothing is shown.
    for (const auto& c : cases) c.animator->SetVisible(false);
    // The list steps from a at 1 to b at 12, all while hidden.
    for (const u32 clock : {1u, 5u, 12u}) list.animator->Update(clock);  // on to b, hidden
    eye.animator->ShowRestFrame();
    mouth.animator->ShowRestFrame();
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown(), -1) << c.kind << " hidden";
        c.animator->SetVisible(true);
        EXPECT_EQ(c.shown(), c.expected) << c.kind;
    }
}

// An eye frame stored without a picture leaves the record showing what it showed; a name the
// animator does not hold shows the blank picture.
TEST(AnimaterTest, AFrameWithoutPictureKeepsTheRecordsPicture) {
    Rig<EyeAnimater> rig({EyePartName(0), "unused", EyePartName(2)});
    // Frame 1 is stored with no picture.
    rig.animator->AddSequence(EyePartName(1), nullptr, {0, 0});
    const struct {
        std::string name;
        int shown;
    } steps[] = {{EyePartName(0), 0}, {EyePartName(1), 0}, {EyePartName(2), 2},
                 {EyePartName(1), 2}, {"none", -1},        {EyePartName(1), -1}};
    for (const auto& step : steps) {
        rig.animator->SelectSequence(step.name);
        EXPECT_EQ(rig.Shown(), step.shown) << step.name;
        // After every step, the record draws the animator's current surface.
        EXPECT_EQ(rig.animator->GetPart()->GetDrawSurface(), rig.animator->GetCurrentSurface());
    }
}

TEST(AnimaterTest, PositionSubtractsBaseOrAlternativeOffset) {
    const struct {
        i32 priority;
        Point expected;
    } cases[] = {{kStagePartPriority, {100 + 5 - 30, 200 + 6 - 40}},
                 {kBackgroundPartPriority, {100 + 5 - 7, 200 + 6 - 8}},
                 {kForegroundPartPriority, {100 + 5 - 7, 200 + 6 - 8}}};
    for (const auto& c : cases) {
        AnimaterServices services;
        UniAnimater animator("p", services, c.priority, true, true);
        animator.AddSequence("a", Solid(2, 2, 1), {5, 6});
        animator.SetTargetPosition(100, 200);
        animator.SetBasePosition(30, 40);
        animator.SetAltPosition({7, 8});
        animator.SelectSequence("a");
        EXPECT_EQ(animator.GetPart()->position, c.expected) << c.priority;
    }
}

TEST(AnimaterTest, PartRecordIsListedWhileTheAnimatorLives) {
    CLayerManager layers;
    AnimaterServices services;
    services.layers = &layers;
    {
        // Constructing the animator adds its part to the layer manager, and leaving the scope
        // removes it, as the empty list afterwards shows.
        LipAnimater lip("m", services, 103, true, true);
        EXPECT_TRUE(layers.HasLayer(lip.GetPart()));
        EXPECT_EQ(lip.GetPriority(), 103);
        EXPECT_FALSE(lip.HasFixedPriority());
    }
    EXPECT_TRUE(layers.Layers().empty());
}

// A character layer that keeps the part pictures handed to it.
class FakeHost : public CharacterPartHost, public CharacterPartHosts {
  public:
    void RefreshOverride() override { ++refreshes; }
    void SetPartImage(LayerEntry* part, ImageSurface* surface) override { parts[part] = surface; }
    const LayerEntry* MainRecord() const override { return &main; }
    CharacterPartHost* FindBySerial(u32 serial) override { return serial == 42 ? this : nullptr; }
    LayerEntry main;
    std::map<LayerEntry*, ImageSurface*> parts;
    int refreshes = 0;
};

TEST(AnimaterTest, CharacterPartsAreComposedIntoTheirLayer) {
    FakeHost host;
    host.main.priority = 100;
    CLayerManager layers;
    DirtyRectList dirty;
    layers.SetDirtyList(&dirty);
    AnimaterServices services;
    services.layers = &layers;
    services.partHosts = &host;
    UniAnimater mine("m", services, 101, true, true);
    mine.AddSequence("a", Solid(2, 2, 1), {});
    mine.AddSequence("b", Solid(2, 2, 2), {});
    // The serial is copied onto the part record, and each picture selected afterwards goes to the
    // host.
    mine.SetTargetSerial(42);
    EXPECT_EQ(mine.GetPart()->charSerial, 42);
    mine.SelectSequence("a");
    // The host gets the same surface the animator holds under that name.
    EXPECT_EQ(host.parts[mine.GetPart()], mine.FindSequence("a"));
    mine.SelectSequence("b");
    EXPECT_EQ(host.parts[mine.GetPart()], mine.FindSequence("b"));
    EXPECT_GE(host.refreshes, 1);
    // The compositor leaves the part record itself out: it carries a serial and no look-up.
    ImageSurface screen(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    screen.Clear();
    dirty.MarkFullScreenDirty();
    // With the whole screen marked dirty, ComposeFrame still returns false, because the part
    // record is drawn by its host rather than by the compositor.
    EXPECT_FALSE(layers.ComposeFrame(&screen, true, false, false));

    UniAnimater other("o", services, 101, true, true);
    other.AddSequence("a", Solid(2, 2, 1), {});
    // With no host found for serial 7, the host never receives this part.
    other.SetTargetSerial(7);  // no such layer
    other.SelectSequence("a");
    EXPECT_EQ(host.parts.count(other.GetPart()), 0u);
}

TEST(AnimaterNamesTest, EyeAndMouthNamesAreExact) {
    EXPECT_TRUE(IsEyePartName(EyePartName(4)));
    // Index 4 gives the same name as index 1.
    EXPECT_EQ(EyePartName(4), EyePartName(1));
    EXPECT_TRUE(IsMouthPartName(MouthPartName(2)));
    EXPECT_FALSE(IsEyePartName(MouthPartName(0)));
    // Names must match exactly: a trailing space or an empty string is rejected, and a mouth name
    // is not an eye name.
    EXPECT_FALSE(IsEyePartName(EyePartName(0) + " "));
    EXPECT_FALSE(IsMouthPartName(""));
}

}  // namespace
}  // namespace vosk
