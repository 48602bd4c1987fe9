/*
 * Exercises the GUI toolkit: CRect's edges, the GUIManager's routing of pointer and key events to
 * GUIComponents, sliders, drawing into layers, and GUIPanel's layer. The ToolkitTest fixture makes
 * components, keeps them alive in `owned` and lists them in the manager. A RecordingHandler turns
 * each notification into a string such as "enter:A", "click:A" or "value:S=45", which Take hands
 * over and clears, and a FakePointer records where key walks move the pointer and whether it is
 * captured. SliderTest adds a knob image, and ComponentDrawingTest draws through a layer manager
 * of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CRect.h"
#include "ui/GUIComponent.h"
#include "ui/GUIManager.h"
#include "ui/GUIPanel.h"

namespace vosk {
namespace {

using uitest::FakePointer;
using uitest::MakeSolid;
using uitest::RecordingHandler;
using Events = std::vector<std::string>;

// FromSize takes a corner and a size, the four-number constructor left, top, right and bottom:
// FromSize(10, 10, 5, 5) covers 10 to 14, and the clone of (1, 2, 7, 9) is 9 - 2 = 7 high.
TEST(CRect, EdgesAreInclusiveTopLeftAndExclusiveBottomRight) {
    const CRect rect = CRect::FromSize(10, 10, 5, 5);
    struct Case {
        i32 x, y;
        bool inside;
    };
    for (const Case& c : {Case{10, 10, true}, Case{14, 14, true}, Case{15, 10, false},
                          Case{10, 15, false}, Case{9, 12, false}}) {
        EXPECT_EQ(rect.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    EXPECT_EQ(rect.GetRight(), 15);
    EXPECT_EQ(rect.GetWidth(), 5);
    const std::unique_ptr<CRegion> copy = CRect(1, 2, 7, 9).Clone();
    EXPECT_EQ(copy->GetLeft(), 1);
    EXPECT_EQ(copy->GetTop(), 2);
    EXPECT_EQ(copy->GetRight(), 7);
    EXPECT_EQ(copy->GetBottom(), 9);
    EXPECT_EQ(copy->GetHeight(), 7);
}

// Components without layers: pure event logic.
class ToolkitTest : public ::testing::Test {
  protected:
    // The handler and pointer are installed before any component is made.
    ToolkitTest() {
        gui.SetHandler(&handler);
        gui.SetPointer(&pointer);
    }
    // The region is passed by pointer; the component goes to the back of the list unless atFront,
    // and `owned` keeps it alive.
    GUIComponent& Make(const std::string& name, const CRect& region, bool atFront = false) {
        auto component = std::make_unique<GUIComponent>();
        component->SetName(name);
        component->SetRegion(&region);
        gui.Insert(component.get(), atFront);
        owned.push_back(std::move(component));
        return *owned.back();
    }
    std::string FocusName() const { return gui.GetFocused() ? gui.GetFocused()->GetName() : "-"; }

    // Declared first, destroyed last: the components leave the manager as they go.
    GUIManager gui;
    // Destroyed before gui, each component taking itself off the list as it goes.
    std::vector<std::unique_ptr<GUIComponent>> owned;
    RecordingHandler handler;
    FakePointer pointer;
};

// One pointer event, and the notifications and focus expected right after it.
struct Step {
    i32 x, y;
    bool down;
    Events events;
    std::string focus;  // "-" for none
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(ToolkitTest, PointerScenarios) {
    // A release clicks only the component pressed under it: moving off drops hover and focus, and
    // a press outside followed by a release over A only enters A. Where A and B overlap, A, listed
    // first, wins, and moving from B back into the overlap reports A's enter before B's leave.
    const std::vector<Scenario> scenarios = {
        {"click",
         {{5, 5, false, {"enter:A"}, "A"}, {5, 5, true, {}, "A"}, {5, 5, false, {"click:A"}, "A"}}},
        {"press, move off, release elsewhere",
         {{5, 5, false, {"enter:A"}, "A"},
          {5, 5, true, {}, "A"},
          {50, 50, true, {"leave:A"}, "-"},
          {50, 50, false, {}, "-"}}},
        {"press outside, release over it: no click",
         {{50, 50, true, {}, "-"}, {5, 5, false, {"enter:A"}, "A"}}},
        {"overlap: the first listed is hovered and pressed",
         {{7, 7, false, {"enter:A"}, "A"},
          {7, 7, true, {}, "A"},
          {7, 7, false, {"click:A"}, "A"},
          {12, 12, false, {"leave:A", "enter:B"}, "B"},
          {8, 8, false, {"enter:A", "leave:B"}, "A"}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Clearing `owned` destroys the previous scenario's components, which unlists them; Reset
        // and the loop below clear whatever is still listed, the loop iterating a copy because
        // Remove changes the list.
        owned.clear();
        gui.Reset();
        gui.SetHandler(&handler);
        for (GUIComponent* c : std::vector<GUIComponent*>(gui.Components())) gui.Remove(c);
        // B lies under A's bottom-right corner.
        Make("A", CRect(0, 0, 10, 10));
        Make("B", CRect(6, 6, 16, 16));
        // Discards what was recorded while building.
        handler.Take();
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            gui.OnMouse(step.x, step.y, step.down);
            EXPECT_EQ(handler.Take(), step.events) << "step " << i;
            EXPECT_EQ(FocusName(), step.focus) << "step " << i;
        }
    }
}

// front goes to index 0 and last to index 2; at (3, 3), inside all three, the first listed takes
// focus and back stays normal.
TEST_F(ToolkitTest, AddPutsTheNewestFirstAndInsertBehind) {
    Make("back", CRect(0, 0, 10, 10));
    Make("front", CRect(0, 0, 10, 10), /*atFront=*/true);
    Make("last", CRect(0, 0, 10, 10));
    ASSERT_EQ(gui.Components().size(), 3u);
    EXPECT_EQ(gui.Components()[0]->GetName(), "front");
    EXPECT_EQ(gui.Components()[2]->GetName(), "last");
    EXPECT_TRUE(gui.OnMouse(3, 3, false));
    EXPECT_EQ(FocusName(), "front");
    EXPECT_EQ(gui.Find("back")->GetState(), GUIComponent::kStateNormal);
}

// The second "A" takes the first one's place: the old one has no manager, so removing it again
// answers false.
TEST_F(ToolkitTest, InsertingANameAlreadyListedReplacesTheOldComponent) {
    GUIComponent& first = Make("A", CRect(0, 0, 10, 10));
    GUIComponent& second = Make("A", CRect(20, 0, 30, 10));
    ASSERT_EQ(gui.Components().size(), 1u);
    EXPECT_EQ(gui.Find("A"), &second);
    EXPECT_EQ(first.GetManager(), nullptr);
    EXPECT_FALSE(gui.Remove(&first));
    EXPECT_EQ(gui.Find("a"), nullptr);  // names compare exactly
}

// Freeing the component unlists it, so the manager has nothing to hit.
TEST_F(ToolkitTest, AComponentThatIsDestroyedLeavesItsManager) {
    auto temporary = std::make_unique<GUIComponent>();
    temporary->SetName("T");
    gui.Add(temporary.get());
    ASSERT_EQ(gui.Components().size(), 1u);
    temporary.reset();
    EXPECT_TRUE(gui.Components().empty());
    EXPECT_FALSE(gui.OnMouse(1, 1, false));
}

// Neither the disabled nor the selected component takes hover, press or hit test, and no
// notification is sent.
TEST_F(ToolkitTest, DisabledAndSelectedComponentsAreNeverHit) {
    GUIComponent& disabled = Make("D", CRect(0, 0, 10, 10));
    GUIComponent& selected = Make("S", CRect(20, 0, 30, 10));
    disabled.SetEnabled(false);
    selected.SetSelected(true);
    EXPECT_FALSE(gui.OnMouse(5, 5, false));
    EXPECT_FALSE(gui.OnMouse(25, 5, true));
    EXPECT_FALSE(gui.HitTestAny(5, 5));
    EXPECT_TRUE(handler.Take().empty());
    EXPECT_EQ(disabled.GetState(), GUIComponent::kStateNormal);

    // Disabled while hovered: the next redraw puts it back to normal.
    disabled.SetEnabled(true);
    gui.OnMouse(5, 5, false);
    ASSERT_EQ(disabled.GetState(), GUIComponent::kStateHover);
    disabled.SetEnabled(false);
    disabled.Redraw();
    EXPECT_EQ(disabled.GetState(), GUIComponent::kStateNormal);
}

// With no focus, Right starts at the first focusable component and Up at the last; each step skips
// C and wraps at the ends. Escape drops the focus yet counts as handled, and an unknown key is not
// handled. B spans x 30 to 50 and y 0 to 20, so the pointer ends at 50 - 8 = 42 and 20 - 8 = 12.
TEST_F(ToolkitTest, ArrowKeysWalkTheFocusableComponentsAndWrap) {
    Make("A", CRect(0, 0, 20, 20));
    Make("B", CRect(30, 0, 50, 20));
    Make("C", CRect(60, 0, 80, 20)).SetFocusable(false);
    struct KeyStep {
        int key;
        bool handled;
        std::string focus;
    };
    const std::vector<KeyStep> steps = {
        {GUIManager::kKeyRight, true, "A"},
        {GUIManager::kKeyDown, true, "B"},
        {GUIManager::kKeyRight, true, "A"},  // C is skipped, the walk wraps
        {GUIManager::kKeyLeft, true, "B"},
        {GUIManager::kKeyUp, true, "A"},
        {GUIManager::kKeyEscape, true, "-"},
        {GUIManager::kKeyUp, true, "B"},
        {'X', false, "B"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(gui.OnKeyDown(steps[i].key), steps[i].handled) << "step " << i;
        EXPECT_EQ(FocusName(), steps[i].focus) << "step " << i;
    }
    // The pointer sits 8 pixels inside the focused component's bottom-right corner.
    EXPECT_EQ(pointer.x, 42);
    EXPECT_EQ(pointer.y, 12);
}

// Keys are refused while nothing can take focus, whether the list is empty or not, and the pointer
// never moves.
TEST_F(ToolkitTest, ArrowKeysWithoutAFocusableComponentLeaveThePointerAlone) {
    EXPECT_FALSE(gui.OnKeyDown(GUIManager::kKeyRight));  // empty list
    Make("A", CRect(0, 0, 20, 20)).SetFocusable(false);
    EXPECT_FALSE(gui.OnKeyDown(GUIManager::kKeyRight));
    EXPECT_FALSE(gui.OnKeyDown(GUIManager::kKeyLeft));
    EXPECT_FALSE(gui.OnKeyDown(GUIManager::kKeyReturn));
    EXPECT_EQ(pointer.moves, 0);
}

// Right focuses A; Return presses it and reports enter as a pointer press would; only the Return
// release clicks.
TEST_F(ToolkitTest, EnterPressesTheFocusedComponentAndItsReleaseClicks) {
    Make("A", CRect(0, 0, 20, 20));
    Make("B", CRect(30, 0, 50, 20));
    ASSERT_TRUE(gui.OnKeyDown(GUIManager::kKeyRight));
    ASSERT_TRUE(gui.OnKeyDown(GUIManager::kKeyReturn));
    EXPECT_EQ(gui.Find("A")->GetState(), GUIComponent::kStatePressed);
    EXPECT_EQ(handler.Take(), Events{"enter:A"});
    EXPECT_FALSE(gui.OnKeyUp('X'));
    EXPECT_TRUE(gui.OnKeyUp(GUIManager::kKeyReturn));
    EXPECT_EQ(handler.Take(), Events{"click:A"});
    // No longer pressed: a second release does nothing.
    EXPECT_FALSE(gui.OnKeyUp(GUIManager::kKeyReturn));
}

// Without a readable pointer position there is nothing to click; at (5, 5), over A, the click
// lands and A takes focus. A manager never given a pointer answers false.
TEST_F(ToolkitTest, ClickAtCursorNeedsAReadablePointer) {
    Make("A", CRect(0, 0, 20, 20));
    pointer.readable = false;
    EXPECT_FALSE(gui.ClickAtCursor(false));
    pointer.readable = true;
    pointer.x = pointer.y = 5;
    EXPECT_TRUE(gui.ClickAtCursor(false));
    EXPECT_EQ(FocusName(), "A");
    GUIManager unbound;  // no pointer installed at all
    EXPECT_FALSE(unbound.ClickAtCursor(false));
}

// The layer's position is subtracted first: (105, 55) becomes (5, 5), inside, and (5, 5) becomes
// (-95, -45), outside.
TEST_F(ToolkitTest, HitTestsTakeTheLayerPositionOff) {
    LayerEntry layer;
    layer.position = {100, 50};
    GUIComponent& a = Make("A", CRect(0, 0, 10, 10));
    a.SetLayer(nullptr, &layer);
    EXPECT_TRUE(a.HitTest(105, 55));
    EXPECT_FALSE(a.HitTest(5, 5));
}

// Sliders: a 4x4 opaque knob on a track from x 0 to 90 of a 100x10 region at (0, 20).
class SliderTest : public ToolkitTest {
  protected:
    // Range 0 to 90 over a 90-pixel track makes each value equal the knob's x. Value 0 is set
    // forced and quiet, so the knob starts drawn at the track's start with nothing recorded.
    SliderTest() : slider(Make("S", CRect(0, 20, 100, 30))) {
        MakeSolid(knob, 4, 4, 0xFFFFFFFF);
        slider.SetSlider(true);
        slider.SetKnobImages(&knob, nullptr);
        slider.SetRange(0, 90);
        slider.SetKnobTrack({0, 0}, {90, 0});
        slider.SetValue(0, true, true);
    }
    ImageSurface knob;
    // A reference into `owned`, valid while the fixture lives.
    GUIComponent& slider;
};

TEST_F(SliderTest, DragOnTheKnobReportsValuesAndReleaseOverAButtonIsNoButtonClick) {
    Make("B", CRect(150, 20, 250, 30));
    // A press off the knob is not taken.
    gui.OnMouse(50, 25, true);
    EXPECT_EQ(gui.GetCaptured(), nullptr);
    gui.OnMouse(50, 25, false);
    handler.Take();

    // (1, 21) lies on the knob at (0, 20), so the slider captures the pointer and reports entry
    // and its value 0.
    gui.OnMouse(1, 21, true);
    EXPECT_EQ(handler.Take(), (Events{"enter:S", "value:S=0"}));
    EXPECT_EQ(gui.GetCaptured(), &slider);
    EXPECT_TRUE(pointer.captured);

    gui.OnMouse(51, 25, true);  // the knob follows, grabbed 1 pixel inside
    // With the grab 1 pixel in, x 51 puts the knob at 50; the value 50 is reported twice.
    EXPECT_EQ(handler.Take(), (Events{"value:S=50", "value:S=50"}));
    EXPECT_EQ(slider.GetKnobPosition().x, 50);
    gui.OnMouse(500, 25, true);  // clamped to the track's end
    EXPECT_EQ(slider.GetValue(), 90);
    handler.Take();

    gui.OnMouse(200, 25, false);
    // The release reports the last value and a click of the slider itself; B, under the pointer,
    // is only entered.
    EXPECT_EQ(handler.Take(), (Events{"value:S=90", "click:S", "leave:S", "enter:B"}));
    EXPECT_FALSE(pointer.captured);
    EXPECT_EQ(gui.GetCaptured(), nullptr);
}

TEST_F(SliderTest, ASliderRemovedWhileDraggedGetsNoMoreEvents) {
    gui.OnMouse(1, 21, true);
    ASSERT_TRUE(pointer.captured);
    handler.Take();
    // Removal releases the capture, after which no pointer event reaches anything.
    EXPECT_TRUE(gui.Remove(&slider));
    EXPECT_FALSE(pointer.captured);
    EXPECT_FALSE(gui.OnMouse(40, 25, true));
    EXPECT_FALSE(gui.OnMouse(40, 25, false));
    EXPECT_TRUE(handler.Take().empty());
}

// Knob hits test the knob picture's alpha at (0, 20): the cleared pixel (1, 1) misses, as does x
// 4, one past the 4-pixel knob; a disabled slider is never hit.
TEST_F(SliderTest, KnobHitsFollowTheKnobsAlpha) {
    knob.PixelAddress(1, 1)[3] = 0;  // a hole in the knob
    EXPECT_TRUE(slider.HitTestKnob(0, 20));
    EXPECT_FALSE(slider.HitTestKnob(1, 21));
    EXPECT_FALSE(slider.HitTestKnob(4, 20));
    slider.SetEnabled(false);
    EXPECT_FALSE(slider.HitTestKnob(0, 20));
}

TEST_F(SliderTest, SetValueClampsMovesTheKnobAndNotifiesUnlessQuiet) {
    struct Case {
        i32 value;
        bool force, quiet;
        i32 stored, knobX;
        Events events;
    };
    // The cases run in order on the same slider: an unchanged value notifies only when forced,
    // quiet silences the clamp of 200 to 90, and -5 is clamped to 0 and reported.
    const std::vector<Case> cases = {
        {45, false, false, 45, 45, {"value:S=45"}},
        {45, false, false, 45, 45, {}},  // unchanged, not forced
        {45, true, false, 45, 45, {"value:S=45"}},
        {200, false, true, 90, 90, {}},
        {-5, false, false, 0, 0, {"value:S=0"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        slider.SetValue(c.value, c.force, c.quiet);
        EXPECT_EQ(slider.GetValue(), c.stored) << "case " << i;
        EXPECT_EQ(slider.GetKnobPosition().x, c.knobX) << "case " << i;
        EXPECT_EQ(handler.Take(), c.events) << "case " << i;
    }
}

TEST(GUIComponentSteps, StepsAreATenthOfTheRange) {
    struct Case {
        i32 minimum, maximum, value;
        bool up;
        i32 expected;
    };
    // A step is a tenth of the range as an integer, the result clamped: 0..100 steps by 10, so 95
    // goes to 100; 0..9 steps by 0, so 5 stays; 10..30 steps by 2, taking 20 down to 18.
    for (const Case& c :
         {Case{0, 100, 95, true, 100}, Case{0, 100, 50, true, 60}, Case{0, 9, 5, true, 5},
          Case{0, 100, 3, false, 0}, Case{10, 30, 20, false, 18}}) {
        GUIComponent slider;
        slider.SetSlider(true);
        slider.SetRange(c.minimum, c.maximum);
        slider.SetKnobTrack({0, 0}, {100, 0});
        slider.SetValue(c.value, true, true);
        EXPECT_EQ(c.up ? slider.StepUp() : slider.StepDown(), c.expected);
        EXPECT_EQ(slider.GetValue(), c.expected);
    }
}

TEST(GUIComponentSteps, ARangeWithoutWidthNeverDividesByZero) {
    GUIComponent slider;
    slider.SetSlider(true);
    slider.SetRange(5, 5);
    // 7 is clamped to the range's only value.
    slider.SetValue(7, true, true);
    EXPECT_EQ(slider.GetValue(), 5);
    EXPECT_EQ(slider.GetDragValue(40), 5);  // the track has no length either
}

// Drawing into a layer of a layer manager of the test's own.
class ComponentDrawingTest : public ::testing::Test {
  protected:
    // A 64-wide canvas in a layer of a manager that records dirty rectangles; the component has no
    // normal picture, and 20 by 10 hover and pressed pictures that match its region (10, 5)-(30,
    // 15). The dirty list is cleared so each test sees only its own marks.
    ComponentDrawingTest() {
        layers.SetDirtyList(&dirty);
        EXPECT_TRUE(canvas.Create(64, 32, 32));
        canvas.Clear();
        layer.AttachSurface(&canvas, true);
        layers.AddLayer(&layer);
        MakeSolid(hover, 20, 10, 0xFFFF0000);
        MakeSolid(pressed, 20, 10, 0xFF0000FF);
        component.SetLayer(&layers, &layer);
        component.SetImages(nullptr, &hover, &pressed);
        const CRect region(10, 5, 30, 15);
        component.SetRegion(&region);
        dirty.Clear();
    }
    u32 Canvas(i32 x, i32 y) const { return canvas.GetPixel(x, y); }

    CLayerManager layers;
    DirtyRectList dirty;
    ImageSurface canvas;
    LayerEntry layer;
    ImageSurface hover;
    ImageSurface pressed;
    GUIComponent component;
};

TEST_F(ComponentDrawingTest, EachStateCopiesItsPictureAndMarksItsRectangle) {
    struct Case {
        i32 state;
        bool selected;
        u32 pixel;
    };
    // With no normal picture the normal state clears the region to 0; a selected component draws
    // its pressed picture even in the normal state. (29, 14) is the region's last pixel, (30, 14)
    // the first outside it.
    for (const Case& c : {Case{GUIComponent::kStateHover, false, 0xFFFF0000u},
                          Case{GUIComponent::kStatePressed, false, 0xFF0000FFu},
                          Case{GUIComponent::kStateNormal, false, 0u},
                          Case{GUIComponent::kStateNormal, true, 0xFF0000FFu}}) {
        component.SetSelected(c.selected);
        component.SetState(c.state);
        component.Redraw();
        EXPECT_EQ(Canvas(10, 5), c.pixel) << c.state << c.selected;
        EXPECT_EQ(Canvas(29, 14), c.pixel);
        EXPECT_EQ(Canvas(30, 14), 0u);  // outside the region
        ASSERT_GE(dirty.Count(), 1);
        // The first dirty rectangle is the component's region.
        EXPECT_EQ(dirty.At(0), (Rect{10, 5, 30, 15}));
        dirty.Clear();
    }
}

TEST_F(ComponentDrawingTest, ASliderDrawsItsKnobIntoItsNormalPicture) {
    ImageSurface track, knob, active;
    MakeSolid(track, 20, 10, 0xFF00FF00);
    MakeSolid(knob, 2, 2, 0xFFFFFFFF);
    MakeSolid(active, 2, 2, 0xFF808080);
    component.SetNormalImage(&track);
    component.SetSlider(true);
    component.SetKnobImages(&knob, &active);
    component.SetRange(0, 10);
    component.SetKnobTrack({0, 0}, {10, 0});
    // The knob is drawn into the track picture itself, at x 5 for value 5 of 0..10 over a 10-pixel
    // track, and shows on the canvas at 10 + 5 = 15; switching the knob active redraws it with the
    // grey picture.
    component.SetValue(5, true, true);
    EXPECT_EQ(track.GetPixel(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(track.GetPixel(0, 0), 0u);  // the normal picture is cleared first
    EXPECT_EQ(Canvas(15, 5), 0xFFFFFFFFu);
    component.SetKnobActive(true);
    EXPECT_EQ(Canvas(15, 5), 0xFF808080u);
}

TEST(GUIPanel, APanelIsCentredListedAndLeavesWithItsLayer) {
    CLayerManager layers;
    DirtyRectList dirty;
    layers.SetDirtyList(&dirty);
    {
        struct Panel : GUIPanel {
            using GUIPanel::GUIPanel;
            // The panel only needs this override to be built.
            void OnButtonValue(const std::string&, int) override {}
        } panel(200, 100, 77, &layers);
        ASSERT_TRUE(layers.HasLayer(&panel.Layer()));
        // 412 and 270 fit centring a 200 by 100 panel in 1024 by 640: (1024 - 200) / 2 and (640 -
        // 100) / 2.
        EXPECT_EQ(panel.Layer().position, (Point{412, 270}));
        EXPECT_EQ(panel.Layer().priority, 77);
        EXPECT_TRUE(panel.Layer().visible);
        EXPECT_EQ(panel.Layer().opacity, 255);
        EXPECT_EQ(panel.Surface().GetPixel(0, 0), 0u);
        dirty.Clear();
        panel.SetVisible(false);
        EXPECT_FALSE(panel.Layer().visible);
        EXPECT_GE(dirty.Count(), 1);

        // Built from the manager alone, the panel starts hidden and outside the manager.
        Panel hidden(&layers);
        EXPECT_FALSE(hidden.IsVisible());
        EXPECT_FALSE(layers.HasLayer(&hidden.Layer()));
    }
    // Leaving the scope destroyed both panels, and no layer is left.
    EXPECT_TRUE(layers.Layers().empty());
}

}  // namespace
}  // namespace vosk
