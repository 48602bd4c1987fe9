/*
 * Tests the message panel against a fake engine, an in-memory picture archive on slot kSys and a
 * GUI manager whose clicks go to a recording handler. Build wires the fixture's layers,
 * parameters, speaker lookup and manual clock into a fresh panel, then rebuilds it against the
 * fake engine and the manager. Switch loads a mode's resources and finishes the cross-fade, so the
 * new layout is fully in place before a test looks at it. The pictures are encoded as PNGs once
 * per run and copied into the reader in SetUp. The destructor drops the panel before it clears the
 * slot.
 */
#include "ui/MessagePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngWriter.h"
#include "shell/Parameters.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"
#include "tests/graphics/TextFixtures.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GUIManager.h"
#include "ui/MessagePanelHandler.h"
#include "ui/SpeakerLabel.h"

namespace vosk {
namespace {

// The slot that holds the test's reader, also passed to the panel as its picture slot.
constexpr int kSys = 4;
// Mode 1's home position, 640 - 240 + 64 = 464, is derived from this height.
constexpr i32 kWindowHeight = 240;  // of the test's "msgPanel.png"
// The two rows of the name plate picture: y below 32 is row 0 (Mira, index 0), the rest is row 1
// (Osk, index 1).
constexpr u32 kPlateRow0 = 0xFF102030;
constexpr u32 kPlateRow1 = 0xFF405060;
// pauseAnime.png is 32 wide: its left 16 columns are frame 0 and its right 16 are frame 1.
constexpr u32 kPauseFrame0 = 0xFFFF0000;
constexpr u32 kPauseFrame1 = 0xFF00FF00;
constexpr u32 kNextPageColour = 0xFF0000FF;

// Opaque, with green 0, blue 0x77 and red n x 0x10, plus 8 when hovered; for example n = 2
// unhovered gives 0xFF200077, and n = 3 hovered gives 0xFF380077.
u32 ButtonColour(int n, bool hover) {
    return 0xFF000000u | static_cast<u32>(n * 0x10 + (hover ? 8 : 0)) << 16 | 0x77;
}

// The engine's side: lip-sync speakers and escapes are written down.
class FakeEngine : public MessagePanelHandler {
  public:
    // The button callbacks are ignored here; clicks are checked through the manager's recording
    // handler.
    void OnButtonEnter(const std::string&) override {}
    void OnButtonLeave(const std::string&) override {}
    void OnButton(const std::string&) override {}
    void OnButtonValue(const std::string&, int) override {}
    // Each escape appends its own letter, so a test compares the order of escapes as one string.
    void OnPageEscape() override { escapes += "p"; }
    void OnTimedWaitEscape() override { escapes += "w"; }
    void OnVoiceWaitEscape() override { escapes += "v"; }
    void OnWaitFlagEscape() override { escapes += "a"; }
    void OnSubCommand(const std::string& text) override { escapes += "x:" + text + ";"; }
    // Answers false unless a test sets stageAnswer.
    bool QueryStage() override { return stageAnswer; }
    void OnSpeakerChanged(const std::string& key) override { speakers.push_back(key); }

    std::string escapes;
    std::vector<std::string> speakers;
    bool stageAnswer = false;
};

class MessagePanelTest : public ::testing::Test {
  protected:
    // The reader is installed on slot kSys here, before any panel exists, because Build's panel
    // reads its pictures from that slot.
    MessagePanelTest() {
        layers.SetDirtyList(&dirty);
        parameters.SetFontName(texttest::kTestFont);
        SetPictureArchiveReader(kSys, &sys);
        SetPictureKey("");
        gui.SetHandler(&clicks);
        gui.SetPointer(&pointer);
    }
    ~MessagePanelTest() override {
        // The panel goes first, while the slot still holds the reader it may use.
        panel.reset();
        SetPictureArchiveReader(kSys, nullptr);
    }

    void SetUp() override {
        // Without the test font, the text and ink checks below mean nothing, so the test stops
        // here.
        ASSERT_TRUE(texttest::TestFontInstalled());
        // Encoded once per run: every test reads the same pictures.
        static const std::map<std::string, std::vector<u8>> pictures = Pictures();
        // A fresh copy for each test, so no test sees another test's puts.
        for (const auto& [name, bytes] : pictures) sys.Put(name, bytes);
        // The indexes findSpeaker returns; they pick the row of the name plate.
        names = {{"Mira", 0}, {"Osk", 1}};
    }

    // The three panel pictures are 1024 wide and share one half-transparent colour; only
    // msgPanel.png is kWindowHeight high, the others 640.
    static std::map<std::string, std::vector<u8>> Pictures() {
        std::map<std::string, std::vector<u8>> out;
        for (const char* name : {"msgPanel.png", "fullPanel.png", "fullPanel2.png"})
            out[name] = Png(1024, std::string(name) == "msgPanel.png" ? kWindowHeight : 640,
                            [](i32, i32) { return 0xC0203040u; });
        out["BLACK1024x75.png"] = Png(1024, 75, [](i32, i32) { return 0xFF000000u; });
        out["TRANS1024x75.png"] = Png(1024, 75, [](i32, i32) { return 0x40000000u; });
        out["custom.png"] = Png(1024, 640, [](i32, i32) { return 0xFF808080u; });
        out["charnames.png"] =
            Png(96, 64, [](i32, i32 y) { return y < 32 ? kPlateRow0 : kPlateRow1; });
        out["pauseAnime.png"] =
            Png(32, 16, [](i32 x, i32) { return x < 16 ? kPauseFrame0 : kPauseFrame1; });
        out["pauseAnimeNextPage.png"] = Png(16, 16, [](i32, i32) { return kNextPageColour; });
        // Buttons 0 to 5, each with a plain name and an "s" name for its hovered look: twelve
        // pictures in all.
        for (int n = 0; n <= 5; ++n) {
            for (bool hover : {false, true}) {
                char name[16];
                std::snprintf(name, sizeof name, hover ? "btn%02ds.png" : "btn%02d.png", n);
                out[name] = Png(75, 26, [=](i32, i32) { return ButtonColour(n, hover); });
            }
        }
        return out;
    }

    // A temporary directory for each call; byte b of each pixel takes bits 8b to 8b + 7 of the
    // value, lowest first.
    template <typename Pixel>
    static std::vector<u8> Png(i32 width, i32 height, Pixel pixel) {
        test::TempDir dir;
        ImageSurface picture;
        EXPECT_TRUE(picture.Create(width, height, 32));
        for (i32 y = 0; y < height; ++y) {
            for (i32 x = 0; x < width; ++x) {
                const u32 v = pixel(x, y);
                u8* p = picture.PixelAddress(x, y);
                for (int b = 0; b < 4; ++b) p[b] = static_cast<u8>(v >> (8 * b));
            }
        }
        EXPECT_TRUE(SaveSurfacePng(&picture, dir / "picture.png"));
        return dir.Read("picture.png");
    }

    MessagePanelEnvironment Env() {
        MessagePanelEnvironment env;
        env.layers = &layers;
        env.pictureSlot = kSys;
        env.parameters = &parameters;
        // Unknown names give -1, which leaves the mode ten plate empty.
        env.findSpeaker = [this](const std::string& name) {
            const auto it = names.find(name);
            return it == names.end() ? -1 : it->second;
        };
        // Speakers with this name are treated as the list header and report no lip-sync key.
        env.speakerHeader = &header;
        env.ticks = &ticks;
        return env;
    }

    // Replaces any earlier panel; Rebuild ties the new panel to the fake engine and the manager.
    MessagePanel& Build() {
        panel = std::make_unique<MessagePanel>(Env());
        panel->Rebuild(&engine, &gui);
        return *panel;
    }

    // A mode change carried through to its end.
    void Switch(i32 mode, const std::string& picture = "") {
        // LoadResources returns false when it would change nothing, so asking for the current mode
        // fails this assertion.
        ASSERT_TRUE(panel->LoadResources(mode, 16, picture)) << mode;
        panel->FinishCrossFade();
    }

    // The pixels with some ink inside the text drawer's clip.
    Rect TextInk() {
        // Ink is looked for only inside the clip, and its box is taken from a black-on-clear copy
        // of the differing pixels.
        const Rect clip = *panel->TextDrawer().GetClipRect();
        ImageSurface ink;
        const ImageSurface& surface = *panel->PanelSurface();
        EXPECT_TRUE(ink.Create(surface.GetWidth(), surface.GetHeight(), 32));
        ink.Clear();
        // Ink is what differs from the clean picture.
        for (i32 y = clip.top; y < clip.bottom; ++y)
            for (i32 x = clip.left; x < clip.right; ++x)
                if (surface.GetPixel(x, y) != panel->PanelPicture()->GetPixel(x, y))
                    *reinterpret_cast<u32*>(ink.PixelAddress(x, y)) = 0xFF000000u;
        return texttest::InkBox(ink, &clip);
    }

    test::TempDir dir;
    test::MemoryReader sys;
    CLayerManager layers;
    DirtyRectList dirty;
    // Members are built in declaration order, so dir must come before parameters, which uses its
    // path.
    Parameters parameters{dir.path(), DesktopMetrics{}, nullptr};
    TickClock clock{TickClock::Drive::Manual};
    // Declared after clock, which it reads.
    EngineTicks ticks{clock};
    std::map<std::string, int> names;
    std::string header = "speakers";
    FakeEngine engine;
    uitest::RecordingHandler clicks;
    uitest::FakePointer pointer;
    GUIManager gui;
    std::unique_ptr<MessagePanel> panel;
};

// The panel starts in mode 0 with no layer, so asking for mode 0 again is refused.
TEST_F(MessagePanelTest, StartsInModeZeroWithNothingShown) {
    MessagePanel& p = Build();
    EXPECT_TRUE(p.IsInitialised());
    EXPECT_EQ(p.GetMode(), 0);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_FALSE(p.IsHidden());
    EXPECT_EQ(p.PanelLayer(), nullptr);
    EXPECT_TRUE(layers.Layers().empty());
    EXPECT_FALSE(p.LoadResources(0, 16, ""));
}

// One mode's expected layout after Switch.
struct ModeCase {
    i32 mode;
    Point panelAt;
    bool secondShown;  // right after the change
    Point secondAt;
    Rect textBox;
    bool nameDrawn;  // the name drawer has a target
    i32 surfaceHeight;
};

// Mode 1 sits at y 464 (see kWindowHeight); modes 3 and 5 use a 75-high strip at y 565, which ends
// at 640; only mode 10 shows the second layer right after the change.
TEST_F(MessagePanelTest, ModesPlaceLayersAndDrawers) {
    const ModeCase cases[] = {
        {1, {0, 640 - kWindowHeight + 64}, false, {}, {104, 32, 940, 240}, true, kWindowHeight},
        {2, {0, 0}, false, {}, {193, 32, 941, 608}, true, 640},
        {3, {0, 565}, false, {0, 0}, {138, 5, 996, 85}, true, 75},
        {4, {0, 0}, false, {}, {138, 32, 886, 608}, true, 640},
        {5, {0, 565}, false, {0, 0}, {138, 5, 996, 85}, true, 75},
        {6, {0, 0}, false, {}, {138, 5, 996, 85}, true, 75},
        {10, {17, 412}, true, {700, 451}, {13, 44, 675, 174}, false, kWindowHeight},
    };
    MessagePanel& p = Build();
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Switch(c.mode);
        ASSERT_NE(p.PanelLayer(), nullptr);
        EXPECT_EQ(p.GetMode(), c.mode);
        EXPECT_EQ(p.PanelLayer()->position, c.panelAt);
        EXPECT_TRUE(p.PanelLayer()->visible);
        EXPECT_EQ(p.PanelLayer()->opacity, 255);
        EXPECT_EQ(p.PanelSurface()->GetHeight(), c.surfaceHeight);
        EXPECT_EQ(p.SecondLayer()->visible, c.secondShown);
        if (c.secondShown) {
            EXPECT_EQ(p.SecondLayer()->position, c.secondAt);
        }
        EXPECT_EQ(*p.TextDrawer().GetClipRect(), c.textBox);
        EXPECT_EQ(p.TextDrawer().GetCanvas(), p.PanelSurface());
        EXPECT_EQ(p.NameDrawer().GetCanvas() != nullptr, c.nameDrawn);
        EXPECT_EQ(p.IncomingPanelLayer(), nullptr);
        // Each mode leaves exactly two layers: the panel and the second layer.
        EXPECT_EQ(layers.Layers().size(), 2u);
    }
    // Mode 0 hides both layers and takes the text drawer off its canvas.
    Switch(0);
    EXPECT_FALSE(p.PanelLayer()->visible);
    EXPECT_FALSE(p.SecondLayer()->visible);
    EXPECT_EQ(p.TextDrawer().GetCanvas(), nullptr);
}

TEST_F(MessagePanelTest, ModeTenTintsTheWindowWithTheWindowColour) {
    MessagePanel& p = Build();
    Switch(10);
    // 0xC0203040 under 0x805F5F6E: the colour replaced, alpha 0xC0 x 0x80 / 256.
    EXPECT_EQ(p.PanelSurface()->GetPixel(500, 100), 0x605F5F6Eu);
    // The tint is in the clean picture too, so ink comparisons do not count it.
    EXPECT_EQ(p.PanelPicture()->GetPixel(500, 100), 0x605F5F6Eu);
}

TEST_F(MessagePanelTest, ModeChangesThatChangeNothingAreRefused) {
    MessagePanel& p = Build();
    Switch(3);
    EXPECT_FALSE(p.LoadResources(3, 16, ""));
    EXPECT_FALSE(p.LoadResources(3, 16, "nothere.png"));  // not in the archive: the default
    // Each of these modes is refused, and the panel stays in mode 3.
    for (i32 mode : {7, 8, 9, 11, -1}) EXPECT_FALSE(p.LoadResources(mode, 16, "")) << mode;
    EXPECT_EQ(p.GetMode(), 3);
    // A picture that is in the archive counts as a change even in the same mode.
    EXPECT_TRUE(p.LoadResources(3, 16, "custom.png"));
    p.FinishCrossFade();
    EXPECT_EQ(p.GetPictureName(), "custom.png");
    EXPECT_EQ(p.PanelSurface()->GetPixel(10, 10), 0xFF808080u);
    // "-": a blank panel.
    EXPECT_TRUE(p.LoadResources(3, 16, "-"));
    p.FinishCrossFade();
    EXPECT_EQ(p.PanelSurface()->GetWidth(), 1024);
    EXPECT_EQ(p.PanelSurface()->GetPixel(10, 10), 0u);
}

// Rates 16, 0 and -5 all take 15 true steps with opacity 48 (3 x 16) at step 3; rate 64 takes 3
// steps with opacity 192 there.
TEST_F(MessagePanelTest, CrossFadeTakesRateStepsAndKeepsTheOldLayoutBeneath) {
    struct Case {
        i32 rate;
        i32 lastTrueStep;
        i32 opacityAtStep3;
    };
    const Case cases[] = {{16, 15, 48}, {0, 15, 48}, {-5, 15, 48}, {64, 3, 192}, {100, 1, 255}};
    MessagePanel& p = Build();
    i32 mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Alternates between modes 2 and 4, so each case is a real change.
        mode = mode == 2 ? 4 : 2;
        ASSERT_TRUE(p.LoadResources(mode, c.rate, ""));
        LayerEntry* incoming = p.IncomingPanelLayer();
        LayerEntry* old = p.PanelLayer();
        ASSERT_NE(incoming, nullptr);
        EXPECT_EQ(incoming->opacity, 0);
        EXPECT_TRUE(incoming->visible);
        EXPECT_EQ(incoming->priority, MessagePanel::kLayerPriority);
        i32 step = 1;
        while (p.CrossFadeStep(step)) {
            if (step == 3) {
                EXPECT_EQ(incoming->opacity, c.opacityAtStep3);
                // The first case starts from mode 0, which has no panel layer.
                if (old) {
                    EXPECT_EQ(old->opacity, 255 - c.opacityAtStep3);
                }
            }
            ++step;
        }
        EXPECT_EQ(step - 1, c.lastTrueStep);
        p.FinishCrossFade();
        // The incoming layer becomes the panel layer, and the old one is gone: only two layers
        // remain.
        EXPECT_EQ(p.PanelLayer(), incoming);
        EXPECT_EQ(p.PanelLayer()->opacity, 255);
        EXPECT_EQ(layers.Layers().size(), 2u);
    }
}

TEST_F(MessagePanelTest, FadingOrFinishingWithoutAChangeKeepsTheLayout) {
    MessagePanel& p = Build();
    Switch(2);
    LayerEntry* shown = p.PanelLayer();
    // With no change pending, a step does nothing and reports false.
    EXPECT_FALSE(p.CrossFadeStep(8));
    EXPECT_EQ(shown->opacity, 255);
    p.FinishCrossFade();
    EXPECT_EQ(p.PanelLayer(), shown);
    EXPECT_EQ(p.TextDrawer().GetCanvas(), p.PanelSurface());
}

TEST_F(MessagePanelTest, TextAppearsLetterByLetter) {
    MessagePanel& p = Build();
    Switch(3);
    // "Harbour" has seven letters, one drawn per AddText call below.
    EXPECT_TRUE(p.SetMessage("", "Harbour", true, true, false));
    EXPECT_TRUE(TextInk().IsEmpty());
    i32 lastRight = 0;
    int letters = 0;
    while (p.AddText(false, true)) {
        ++letters;
        const Rect ink = TextInk();
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GT(ink.right, lastRight) << letters;
        lastRight = ink.right;
        ASSERT_LT(letters, 20);
    }
    EXPECT_EQ(letters, 7);  // one letter per call; the call after the last reports the end
    EXPECT_FALSE(p.AddText(false, true));
}

TEST_F(MessagePanelTest, EscapesReachTheEngineOnlyWhenApplied) {
    MessagePanel& p = Build();
    Switch(3);
    // The sub-command is cut out even when waits are not applied, while \v reaches the engine only
    // on the second run.
    p.SetMessage("", "a\\vb\\x{vis,0,1,t}c", true, false, false);
    EXPECT_FALSE(p.AddText(true, false));
    // Sub-commands are cut out whatever the flag says; the waits are not.
    EXPECT_EQ(engine.escapes, "x:vis,0,1,t;");
    engine.escapes.clear();
    p.SetMessage("", "a\\vb\\x{vis,0,1,t}c", true, false, false);
    EXPECT_FALSE(p.AddText(true, true));
    // The sub-command comes before the voice wait here, although \v is the earlier of the two in
    // the text.
    EXPECT_EQ(engine.escapes, "x:vis,0,1,t;v");
}

TEST_F(MessagePanelTest, PauseMarkAnimatesOnTheClockGivenAndGoesWithTheWait) {
    MessagePanel& p = Build();
    Switch(3);
    p.SetMessage("", "Wait", true, false, false);
    // Mode 3 is not a page mode, so the plain pause mark is used.
    p.SetPauseIcon(1, 2);
    EXPECT_EQ(p.CurrentPauseMark(), &p.PauseMark());
    while (p.AddText(false, true)) {
    }
    // Blended over the strip, a frame's pure colour comes out a shade darker.
    auto countColour = [&](u32 colour) {
        // Counts pixels within 3 of the colour on each of red, green and blue, ignoring alpha,
        // over the first 1024 columns.
        int n = 0;
        const ImageSurface& s = *p.PanelSurface();
        for (i32 y = 0; y < s.GetHeight(); ++y) {
            for (i32 x = 0; x < 1024; ++x) {
                const u32 v = s.GetPixel(x, y);
                bool near = true;
                for (int shift : {0, 8, 16}) {
                    const int a = (v >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
                    near = near && std::abs(a - b) < 4;
                }
                n += near;
            }
        }
        return n;
    };
    struct Step {
        i32 time;
        bool drawn;
        u32 colour;  // of the frame shown afterwards
    };
    // The frames change at 110 and 120; at 105 and 119 nothing is redrawn and the earlier frame
    // stays.
    const Step steps[] = {{100, true, kPauseFrame0},
                          {105, false, kPauseFrame0},
                          {110, true, kPauseFrame1},
                          {119, false, kPauseFrame1},
                          {120, true, kPauseFrame0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        EXPECT_EQ(p.MeasureOrDrawText(s.time), s.drawn);
        EXPECT_GT(countColour(s.colour), 0);
        EXPECT_EQ(countColour(s.colour == kPauseFrame0 ? kPauseFrame1 : kPauseFrame0), 0);
    }
    // Flushing takes the pause mark off the panel, so neither frame is left.
    p.FlushTextDrawer();
    EXPECT_EQ(countColour(kPauseFrame0), 0);
    EXPECT_EQ(countColour(kPauseFrame1), 0);
}

TEST_F(MessagePanelTest, PageModesShowTheNextPageMarkWhenTheNextMessageDiffers) {
    struct Case {
        i32 mode, id, next;
        bool nextPage;
    };
    // Only page modes 2 and 4 use the next-page mark, and only when the next id differs from this
    // one (-1 counts as different).
    const Case cases[] = {{2, 1, 2, true},  {2, 4, 4, false},  {4, 1, -1, true},
                          {3, 1, 2, false}, {10, 1, 2, false}, {1, 5, 6, false}};
    MessagePanel& p = Build();
    for (const Case& c : cases) {
        // Switch is skipped for the current mode, since a change that changes nothing fails its
        // assertion.
        if (p.GetMode() != c.mode) Switch(c.mode);
        p.SetPauseIcon(c.id, c.next);
        EXPECT_EQ(p.CurrentPauseMark(), c.nextPage ? &p.NextPagePauseMark() : &p.PauseMark())
            << c.mode << " " << c.id << " " << c.next;
    }
}

TEST_F(MessagePanelTest, PageModesContinueThePageUnlessANewOneIsAsked) {
    MessagePanel& p = Build();
    Switch(2);
    p.SetMessage("Mira", "First line.", true, false, false);
    const i32 top = p.GetTextBottom();
    // 32 is the top of mode 2's text box.
    EXPECT_EQ(top, 32);
    p.AddText(true, true);
    // Without a new page, the next message starts one line pitch lower, and its name is drawn on
    // that same line.
    p.SetMessage("Osk", "Second.", false, false, false);
    EXPECT_EQ(p.GetTextBottom(), top + p.TextDrawer().GetLinePitch());
    EXPECT_EQ(p.NameDrawer().GetStartY(), p.GetTextBottom());
    p.AddText(true, true);
    p.SetMessage("", "New page.", true, false, false);
    EXPECT_EQ(p.GetTextBottom(), top);
    // SetPage moves the text start down to 300 and back to the left edge of the clip.
    p.SetPage(300);
    EXPECT_EQ(p.TextDrawer().GetStartY(), 300);
    EXPECT_EQ(p.TextDrawer().GetStartX(), p.TextDrawer().GetClipLeft());
}

TEST(SpeakerLabelTest, ReadsMarksEqualsAndFullWidthSpaces) {
    struct Case {
        std::string speaker;
        i32 style;
        std::string shown, key;
    };
    // A leading @ shows "? ? ?" and a # hides the name, but both keep the rest as the key; only
    // the part after the last = is shown; a 0x81 0x40 pair at an even offset is shown as two
    // spaces and left out of the key, as a plain space is.
    const Case cases[] = {
        {"", SpeakerLabel::kPlain, "", ""},
        {"Mira", SpeakerLabel::kPlain, "Mira", "Mira"},
        {"@Aldo", SpeakerLabel::kUnknown, "? ? ?", "Aldo"},
        {"#Aldo", SpeakerLabel::kNoName, "", "Aldo"},
        {"a=b=Clerk", SpeakerLabel::kPlain, "Clerk", "a=b=Clerk"},
        {"Mr\x81\x40Ito", SpeakerLabel::kPlain, "Mr  Ito", "MrIto"},
        {"Old\x81\x40Man", SpeakerLabel::kPlain, "Old\x81\x40Man", "Old\x81\x40Man"},
        // Only at even offsets: here 0x81 0x40 is the tail of a two-byte character.
        {"X\x81\x40", SpeakerLabel::kPlain, "X\x81\x40", "X\x81\x40"},
        {"Ann Lee", SpeakerLabel::kPlain, "Ann Lee", "AnnLee"},
    };
    for (const Case& c : cases) {
        const SpeakerLabel label = ReadSpeakerLabel(c.speaker);
        EXPECT_EQ(label.style, c.style) << c.speaker;
        EXPECT_EQ(label.shown, c.shown) << c.speaker;
        EXPECT_EQ(label.key, c.key) << c.speaker;
    }
    EXPECT_EQ(FrameSpeakerName("Mira"), "\xAB Mira \xBB");
}

TEST_F(MessagePanelTest, SpeakersSetTheLipSyncKeyUnlessTheyAreTheListHeader) {
    MessagePanel& p = Build();
    Switch(3);
    EXPECT_TRUE(p.SetMessage("Mr\x81\x40Ito", "x", true, true, false));
    // A hidden name makes SetMessage return false, yet its key still reaches the engine.
    EXPECT_FALSE(p.SetMessage("#Aldo", "x", true, true, false));
    EXPECT_TRUE(p.SetMessage("speakers", "x", true, true, false));
    EXPECT_TRUE(p.SetMessage("", "x", true, true, false));
    EXPECT_TRUE(p.SetMessage("Osk", "x", true, false, false));
    // The header name and the call with lip sync off report nothing; the empty speaker reports an
    // empty key.
    EXPECT_EQ(engine.speakers, (std::vector<std::string>{"MrIto", "Aldo", ""}));
}

TEST_F(MessagePanelTest, ModeTenShowsTheSpeakersNamePlate) {
    struct Case {
        const char* speaker;
        u32 plate;  // pixel (5, 5) of the panel
    };
    // The plate follows the shown part, so "a=Osk" gets Osk's row; unknown, empty and hidden
    // speakers clear the plate that Mira's message drew.
    const Case cases[] = {
        {"Mira", kPlateRow0}, {"Osk", kPlateRow1}, {"Nobody", 0}, {"a=Osk", kPlateRow1}, {"", 0},
        {"#Osk", 0}};
    MessagePanel& p = Build();
    Switch(10);
    for (const Case& c : cases) {
        p.SetMessage("Mira", "x", true, false, false);  // something on the plate first
        p.SetMessage(c.speaker, "x", true, false, false);
        EXPECT_EQ(p.PanelSurface()->GetPixel(5, 5), c.plate) << c.speaker;
        // (5, 5) and (95, 31) lie inside the plate's 96 x 32 area; column 96 lies just outside it.
        EXPECT_EQ(p.PanelSurface()->GetPixel(95, 31), c.plate) << c.speaker;
        // For a cleared plate the value 1 is compared instead, so this checks the edge only when a
        // plate was drawn.
        EXPECT_NE(p.PanelSurface()->GetPixel(96, 5), c.plate ? c.plate : 1u) << c.speaker;
    }
}

TEST_F(MessagePanelTest, SingleWindowGrowsUpwardsAtMostToItsFullHeight) {
    MessagePanel& p = Build();
    Switch(1);
    // 464, where mode 1 rests.
    const i32 home = 640 - kWindowHeight + 64;
    std::string text;
    // Twelve breaks, enough to push the window past its full height.
    for (int i = 0; i < 12; ++i) text += "\\n line";
    p.SetMessage("Mira", text, true, false, false);
    std::vector<i32> places{p.PanelLayer()->position.y};
    while (p.AddText(false, true)) {
        if (p.PanelLayer()->position.y != places.back())
            places.push_back(p.PanelLayer()->position.y);
    }
    ASSERT_GE(places.size(), 2u);
    // The window rises in strictly smaller steps and stops 64 rows above home, at 400, where it is
    // fully shown.
    EXPECT_EQ(places.back(), home - 64);
    for (size_t i = 1; i < places.size(); ++i) EXPECT_LT(places[i], places[i - 1]);
    p.ResetPosition();
    EXPECT_EQ(p.PanelLayer()->position.y, home);
}

TEST_F(MessagePanelTest, VisibilityFollowsThePlayerExceptTheTopStripOfModeFive) {
    struct Case {
        i32 mode;
        bool secondAfterShow;
    };
    // After showing, mode 5's second strip stays hidden and mode 2 has none; modes 3 and 10 show
    // theirs.
    const Case cases[] = {{3, true}, {5, false}, {10, true}, {2, false}};
    MessagePanel& p = Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Switch(c.mode);
        EXPECT_FALSE(p.SetVisible(true));
        EXPECT_EQ(p.SecondLayer()->visible, c.secondAfterShow);
        p.ToggleVisible();
        EXPECT_TRUE(p.IsHidden());
        EXPECT_FALSE(p.PanelLayer()->visible);
        EXPECT_FALSE(p.SecondLayer()->visible);
        EXPECT_TRUE(p.SetVisible(true));
        EXPECT_TRUE(p.PanelLayer()->visible);
    }
    Switch(0);
    // In mode 0 the toggle leaves the panel visible.
    p.ToggleVisible();
    EXPECT_TRUE(p.IsVisible());
}

TEST_F(MessagePanelTest, ModeTenButtonsReportToTheManagersHandler) {
    MessagePanel& p = Build();
    Switch(10);
    ASSERT_EQ(gui.Components().size(), 5u);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(gui.Components()[n]->GetName(), "button0" + std::to_string(n));
        EXPECT_FALSE(gui.Components()[n]->IsFocusable());
    }
    struct Case {
        i32 y;
        const char* clicked;
    };
    // Mode 10's strip sits at (700, 451), so these points fall on buttons 0 to 4 in turn; y 595 is
    // below the last button and hits nothing.
    const Case cases[] = {{455, "button00"}, {485, "button01"}, {510, "button02"},
                          {540, "button03"}, {570, "button04"}, {595, nullptr}};
    for (const Case& c : cases) {
        gui.OnMouse(720, c.y, true);
        gui.OnMouse(720, c.y, false);
        const std::vector<std::string> log = clicks.Take();
        const bool clicked =
            std::find(log.begin(), log.end(),
                      std::string("click:") + (c.clicked ? c.clicked : "")) != log.end();
        EXPECT_EQ(clicked, c.clicked != nullptr) << c.y;
    }
    // The strip shows each button's picture.
    EXPECT_EQ(p.SecondLayer()->GetDrawSurface()->GetPixel(10, 60), ButtonColour(2, false));
    p.SetButtonsDisabled(true);
    gui.OnMouse(720, 455, true);
    gui.OnMouse(720, 455, false);
    EXPECT_TRUE(clicks.Take().empty());
    p.SetButtonsDisabled(false);
    // Leaving mode 10 keeps the buttons from answering clicks.
    Switch(3);
    gui.OnMouse(720, 455, true);
    gui.OnMouse(720, 455, false);
    EXPECT_TRUE(clicks.Take().empty());
    // Release removes every component and layer the panel made.
    p.Release();
    EXPECT_TRUE(gui.Components().empty());
    EXPECT_TRUE(layers.Layers().empty());
}

TEST_F(MessagePanelTest, TheFourthButtonShowsTheSecondLookInAutoPlayMode) {
    MessagePanel& p = Build();
    parameters.SetPlayMode(true);
    Switch(10);
    const ImageSurface& strip = *p.SecondLayer()->GetDrawSurface();
    // Strip y 90 is screen y 541, inside button03's place, which shows btn05 while auto play is
    // on.
    EXPECT_EQ(strip.GetPixel(10, 90), ButtonColour(5, false));
    parameters.SetPlayMode(false);
    // The picture follows the play mode only when it is updated.
    p.UpdateToggleButton();
    EXPECT_EQ(strip.GetPixel(10, 90), ButtonColour(3, false));
}

TEST_F(MessagePanelTest, MissingPicturesLeaveABlankPanelAndNoPauseMark) {
    test::MemoryReader empty;
    // Replaces the fixture's reader before Build, so nothing can be found.
    SetPictureArchiveReader(kSys, &empty);
    MessagePanel& p = Build();
    Switch(10);
    EXPECT_EQ(p.PanelSurface()->GetWidth(), 1024);
    EXPECT_EQ(p.PanelSurface()->GetHeight(), 640);
    // Without pauseAnime.png the pause mark never becomes ready, so nothing is drawn for it below.
    EXPECT_FALSE(p.PauseMark().IsReady());
    p.SetMessage("Mira", "Still works.", true, false, false);
    while (p.AddText(false, true)) {
    }
    EXPECT_FALSE(p.MeasureOrDrawText(10));
    // A stand-in button covers no more than its place in the strip.
    gui.OnMouse(300, 600, true);
    gui.OnMouse(300, 600, false);
    EXPECT_TRUE(clicks.Take().empty());
}

TEST_F(MessagePanelTest, PreparedPageIsTakenOverByThePageModes) {
    MessagePanel& p = Build();
    auto page = std::make_unique<ImageSurface>();
    uitest::MakeSolid(*page, 1024, 640, 0xFF112233);
    ImageSurface* raw = page.get();
    // The first point gives the name start (x 83) and the second the text start (y 200).
    p.SetSparePage(std::move(page), {83, 200}, {193, 200});
    Switch(2);
    // The page mode takes the spare page itself as its panel surface, not a copy.
    EXPECT_EQ(p.PanelSurface(), raw);
    EXPECT_EQ(p.TextDrawer().GetStartY(), 200);
    EXPECT_EQ(p.NameDrawer().GetStartX(), 83);
}

}  // namespace
}  // namespace vosk
