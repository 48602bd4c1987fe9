/*
 * Tests the title menu scene, built from a real encrypted "sys" archive that the fixture writes
 * into a temporary directory. The fixture writes the three title pictures (each with or without a
 * hover picture), opens a reader on the archive and installs it as the global picture source for
 * slot kSys. It then builds SceneMainMenu against an environment of hooks that record every
 * request: scenes asked for, channel fades, messages and effect-layer hiding. A scene is driven as
 * Start (opening fade, timed by the shared tick counter), then Update (hands a chosen entry to the
 * single pending-scene slot), then Finish (closing fade). The last two tests cover the free
 * helpers for hiding the effect layer and for registering the makers of menu targets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include "core/ArchiveKeys.h"
#include "core/Blowfish.h"
#include "core/StringTable.h"
#include "core/Variable.h"
#include "core/ZArchiveFileReader3.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngWriter.h"
#include "graphics/text/CTextDrawer.h"
#include "shell/Parameters.h"
#include "support/TempDir.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/paz/PazWriter.h"
#include "ui/SceneMainMenu.h"
#include "ui/ToolTipWindow.h"

namespace vosk {
namespace {

// Archive kind and picture slot used throughout; the fixture's destructor clears the reader from
// this slot again.
constexpr int kSys = 4;

// Each digit gets its own low byte (0, 0x40, 0x80) over one base, so a pixel read back tells which
// of the three pictures was loaded; digit 2 gives 0xFF204080.
u32 PictureColour(int digit) {
    return 0xFF204000u | static_cast<u32>(digit * 0x40);
}
// The base differs from PictureColour's in both its red and green bytes, so an overlay or baked
// pixel shows it came from a hover picture, and the low byte names the digit.
u32 HoverColour(int digit) {
    return 0xFF00C000u | static_cast<u32>(digit);
}

// A scene that only says which menu entry made it.
class TargetScene : public Scene {
  public:
    // Holds only the target; PendingTarget casts the pending scene back to this type, so the slot
    // must hold a TargetScene when it is read.
    explicit TargetScene(MenuTarget target) : target(target) {}
    MenuTarget target;
};

// Each point has x 900, and the y values step by 30 from 110, one point per entry from New game
// down to Exit.
struct Button {
    SceneMainMenu::Choice choice;
    i32 x, y;  // a point inside it
};
constexpr Button kNewGame{SceneMainMenu::kNewGame, 900, 110};
constexpr Button kLoadGame{SceneMainMenu::kLoadGame, 900, 140};
constexpr Button kSystem{SceneMainMenu::kSystem, 900, 170};
constexpr Button kMemories{SceneMainMenu::kMemories, 900, 200};
constexpr Button kLumbra{SceneMainMenu::kLumbra, 900, 230};
constexpr Button kExit{SceneMainMenu::kExit, 900, 260};

class TitleTest : public ::testing::Test {
  protected:
    // The reader set up in WriteArchive keeps pointers to indexKey_ and entryKey_; reader_ is
    // declared after them, so it is destroyed first.
    TitleTest() : keys_(ArchiveKeys::Defaults()) {
        layers.SetDirtyList(&dirty);
        indexKey_.SetKey(keys_.indexKeys[kSys].data(), kArchiveKeyLength);
        entryKey_.SetKey(keys_.entryKeys[kSys].data(), kArchiveKeyLength);
    }
    // Unhooks the reader and the picture key from the global picture source before reader_ is
    // destroyed, so no later test reads through this fixture's reader.
    ~TitleTest() override {
        SetPictureArchiveReader(kSys, nullptr);
        SetPictureKey("");
    }

    // The "sys" archive with the title pictures of the digits, with or without hover pictures.
    void WriteArchive(bool withPictures = true, bool withHover = true) {
        // Every entry gets its own data key derived from the kind, its name and the keys; the
        // reader below is opened with the matching index, entry and stream keys.
        paz::PazWriter writer(paz::LayoutForKind(kSys, 0, keys_));
        auto add = [&](const std::string& name, u32 colour) {
            paz::EntryOptions options;
            options.dataKey = paz::DataKeyForEntry(kSys, name, keys_);
            writer.Add(name, EncodedPicture(colour), options);
        };
        // The loop condition includes withPictures, so without pictures no topmenu entry is
        // written, and only readme.txt goes into the archive.
        for (int digit = 0; digit < 3 && withPictures; ++digit) {
            const std::string base = "topmenu" + std::to_string(digit);
            add(base + ".png", PictureColour(digit));
            if (withHover) add(base + "over.png", HoverColour(digit));
        }
        writer.Add("readme.txt", std::vector<u8>{'x'});
        ASSERT_TRUE(writer.Write(dir / "sys"));
        // From here on, picture loads for slot kSys go through this reader, using the picture key
        // set just below.
        reader_ = std::make_unique<ZArchiveFileReader3>();
        reader_->SetIndexKey(&indexKey_);
        reader_->SetEntryKey(&entryKey_);
        reader_->SetStreamKey(keys_.dataKeys[kArchiveDataKey]);
        ASSERT_TRUE(reader_->Open((dir / "sys").c_str()));
        SetPictureArchiveReader(kSys, reader_.get());
        SetPictureKey(keys_.dataKeys[kPictureDataKey]);
    }

    // A screen-size PNG of one colour, encoded once per run.
    std::vector<u8> EncodedPicture(u32 colour) {
        // Static for the whole run and keyed by colour: the first request encodes through
        // picture.png in that fixture's directory, and later fixtures reuse the bytes without the
        // file.
        static std::map<u32, std::vector<u8>> cache;
        std::vector<u8>& bytes = cache[colour];
        if (bytes.empty()) {
            ImageSurface picture;
            uitest::MakeSolid(picture, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight,
                              colour);
            EXPECT_TRUE(SaveSurfacePng(&picture, dir / "picture.png"));
            bytes = dir.Read("picture.png");
        }
        return bytes;
    }

    // Every hook records into a fixture member; makeScene logs each request and returns null for
    // targets not in available, which stands for a scene that cannot be made yet.
    MenuSceneEnvironment Env() {
        MenuSceneEnvironment env;
        env.layers = &layers;
        env.fadeTicks = &ticks;
        env.systemVariables = &system;
        env.parameters = &parameters;
        env.startScriptName = &startScript;
        env.pictureSlot = kSys;
        env.hasPendingScene = [this] { return pending != nullptr; };
        // Only one scene can wait at a time; a second one is refused while the first is still
        // pending.
        env.setPendingScene = [this](std::unique_ptr<Scene> scene) {
            if (pending) return false;
            pending = std::move(scene);
            return true;
        };
        env.makeScene = [this](MenuTarget target) -> std::unique_ptr<Scene> {
            asked.push_back(target);
            if (!available.count(target)) return nullptr;
            return std::make_unique<TargetScene>(target);
        };
        env.isChannelOccupied = [this](int channel) { return occupied.count(channel) > 0; };
        env.fadeOutChannel = [this](int channel, i32 step, i32 interval) {
            fades.push_back({channel, step, interval});
        };
        env.hideEffectLayer = [this] { ++effectLayerHidden; };
        env.showMessage = [this](u32 id) { messages.push_back(id); };
        env.markNotInstalled = [this] { ++markedNotInstalled; };
        return env;
    }

    std::unique_ptr<SceneMainMenu> Build() { return std::make_unique<SceneMainMenu>(Env()); }

    // The first Start only starts the clock and reports false; after 26 ticks the opening fade is
    // full and Start reports true.
    void Open(SceneMainMenu& title) {
        ASSERT_FALSE(title.Start());
        ticks = 26;
        ASSERT_TRUE(title.Start());
    }
    // Three reports at one point; the single (0, 1) report is what the hover and tip tests use to
    // rest the pointer on an entry.
    static void Click(SceneMainMenu& title, const Button& button) {
        title.OnMouse(button.x, button.y, 0, 1);
        title.OnMouse(button.x, button.y, 1, 0);
        title.OnMouse(button.x, button.y, 0, 0);
    }
    MenuTarget PendingTarget() const { return static_cast<const TargetScene&>(*pending).target; }

    test::TempDir dir;
    CLayerManager layers;
    DirtyRectList dirty;
    std::atomic<u32> ticks{0};
    Variable system;
    // Rooted at the temporary directory; the tests read and reset its cls flag.
    Parameters parameters{dir.path(), DesktopMetrics{}, nullptr};
    std::string startScript;
    std::unique_ptr<Scene> pending;
    std::vector<MenuTarget> asked;
    // The targets makeScene can produce; a test clears this set to stand for scenes that do not
    // exist yet.
    std::set<MenuTarget> available{MenuTarget::Game, MenuTarget::Load, MenuTarget::Config,
                                   MenuTarget::Memories, MenuTarget::Append};
    std::set<int> occupied;
    // Records what each fadeOutChannel call asked for; the defaulted == lets a whole list be
    // compared at once.
    struct Fade {
        int channel;
        i32 step, interval;
        bool operator==(const Fade&) const = default;
    };
    std::vector<Fade> fades;
    int effectLayerHidden = 0;
    std::vector<u32> messages;
    int markedNotInstalled = 0;

  private:
    ArchiveKeys keys_;
    BlowfishEncryptionKey indexKey_;
    BlowfishEncryptionKey entryKey_;
    std::unique_ptr<ZArchiveFileReader3> reader_;
};

// Expected rules, case by case: digit 0 by default, and 1 when vosk_B006 is non-zero; a non-zero
// vosk_D001 (even 7) gives digit 2 over B006 and enables Memories and the second extra entry; cls
// is set only when D001 and H001 to H004 are all non-zero (H004 "0" does not count). In the last
// case, without D001 the H flags change nothing.
TEST_F(TitleTest, PictureAndEntriesFollowTheSystemVariables) {
    WriteArchive();
    struct Case {
        std::map<std::string, std::string> set;
        int digit;
        bool memories;
        bool cls;
    };
    const std::vector<Case> cases = {
        {{}, 0, false, false},
        {{{"vosk_B006", "1"}}, 1, false, false},
        {{{"vosk_B006", "0"}}, 0, false, false},
        {{{"vosk_D001", "7"}}, 2, true, false},
        {{{"vosk_B006", "1"},
          {"vosk_D001", "1"},
          {"vosk_H001", "1"},
          {"vosk_H002", "1"},
          {"vosk_H003", "1"}},
         2,
         true,
         false},
        {{{"vosk_D001", "1"},
          {"vosk_H001", "1"},
          {"vosk_H002", "1"},
          {"vosk_H003", "1"},
          {"vosk_H004", "0"}},
         2,
         true,
         false},
        {{{"vosk_D001", "1"},
          {"vosk_H001", "1"},
          {"vosk_H002", "1"},
          {"vosk_H003", "1"},
          {"vosk_H004", "1"}},
         2,
         true,
         true},
        {{{"vosk_B006", "1"},
          {"vosk_H001", "1"},
          {"vosk_H002", "1"},
          {"vosk_H003", "1"},
          {"vosk_H004", "1"}},
         1,
         false,
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case starts from empty variables, a cleared cls flag and an empty start script, so
        // every expectation comes from this build alone.
        system.Clear();
        for (const auto& [name, value] : c.set) system.Set(name, value, false);
        parameters.SetCls(false);
        startScript.clear();
        auto title = Build();
        ASSERT_TRUE(title->IsReady()) << "case " << i;
        EXPECT_EQ(title->GetPictureDigit(), c.digit) << "case " << i;
        EXPECT_EQ(title->Picture().GetPixel(10, 10), PictureColour(c.digit)) << "case " << i;
        EXPECT_EQ(title->Button(SceneMainMenu::kMemories).IsEnabled(), c.memories) << "case " << i;
        EXPECT_EQ(title->Button(SceneMainMenu::kLumbra).IsEnabled(), c.memories) << "case " << i;
        EXPECT_TRUE(title->Button(SceneMainMenu::kNewGame).IsEnabled());
        EXPECT_EQ(parameters.GetCls(), c.cls) << "case " << i;
        // Construction sets the start script to "test.sc" in every case.
        EXPECT_EQ(startScript, "test.sc");
    }
    // Hidden once per construction: eight cases, eight builds.
    EXPECT_EQ(effectLayerHidden, static_cast<int>(cases.size()));
}

// The picture layer (priority 50) starts fully transparent under a visible overlay (priority 70);
// opacity is ten per tick until tick 26, where it becomes 255 and Start reports done: 7 gives 70
// and 25 gives 250.
TEST_F(TitleTest, TheOpeningFadeIsFullAfter26Ticks) {
    WriteArchive();
    auto title = Build();
    ASSERT_TRUE(layers.HasLayer(&title->PictureLayer()));
    ASSERT_TRUE(layers.HasLayer(&title->OverlayLayer()));
    EXPECT_EQ(title->PictureLayer().priority, 50);
    EXPECT_EQ(title->OverlayLayer().priority, 70);
    EXPECT_EQ(title->PictureLayer().opacity, 0);
    EXPECT_TRUE(title->OverlayLayer().visible);

    ticks = 99;
    // The first call resets the shared counter to 0 whatever it held, here 99.
    EXPECT_FALSE(title->Start());  // the first call starts the clock
    EXPECT_EQ(ticks.load(), 0u);
    struct Case {
        u32 ticks;
        i32 opacity;
        bool done;
    };
    for (const Case& c :
         {Case{0, 0, false}, Case{7, 70, false}, Case{25, 250, false}, Case{26, 255, true}}) {
        ticks = c.ticks;
        EXPECT_EQ(title->Start(), c.done) << c.ticks;
        EXPECT_EQ(title->PictureLayer().opacity, c.opacity) << c.ticks;
    }
    // A second fade starts afresh.
    ticks = 50;
    // Finish's first call likewise restarts the clock, from 50 back to 0, and reports not done.
    EXPECT_FALSE(title->Finish());
    EXPECT_EQ(ticks.load(), 0u);
}

// vosk_D001 is set so that Memories and the second extra entry can be clicked; a click only
// records the choice, and the next Update asks for the scene and fills the slot.
TEST_F(TitleTest, AChosenEntryHandsOverToItsSceneOnTheNextUpdate) {
    WriteArchive();
    system.SetInt("vosk_D001", 1, false);
    struct Case {
        Button button;
        MenuTarget target;
    };
    for (const Case& c : {Case{kNewGame, MenuTarget::Game}, Case{kLoadGame, MenuTarget::Load},
                          Case{kSystem, MenuTarget::Config}, Case{kMemories, MenuTarget::Memories},
                          Case{kLumbra, MenuTarget::Append}}) {
        pending.reset();
        auto title = Build();
        Open(*title);
        EXPECT_TRUE(title->Update());
        EXPECT_EQ(pending, nullptr);
        Click(*title, c.button);
        EXPECT_EQ(title->GetChosen(), c.button.choice);
        // Only the Game target makes Update reset the start script to "test.sc"; for the others
        // this value stays.
        startScript = "other.sc";
        EXPECT_TRUE(title->Update());
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(PendingTarget(), c.target);
        EXPECT_EQ(startScript, c.target == MenuTarget::Game ? "test.sc" : "other.sc");
        // The closing fade runs the update every frame; the filled slot keeps it quiet.
        asked.clear();
        EXPECT_TRUE(title->Update());
        EXPECT_TRUE(asked.empty());
    }
}

// With no scene available, each Update asks again and leaves the slot empty: three entries times
// two updates gives the six requests below, and Exit still makes Update return false.
TEST_F(TitleTest, EntriesWhoseScenesDoNotExistYetKeepTheTitle) {
    WriteArchive();
    available.clear();
    auto title = Build();
    Open(*title);
    for (const Button& button : {kNewGame, kLoadGame, kSystem}) {
        Click(*title, button);
        EXPECT_TRUE(title->Update());
        EXPECT_TRUE(title->Update());
        EXPECT_EQ(pending, nullptr);
    }
    EXPECT_EQ(asked.size(), 6u);  // asked again every frame
    Click(*title, kExit);
    EXPECT_FALSE(title->Update());
}

// Exit ignores the scene already waiting: Update returns false and never calls makeScene.
TEST_F(TitleTest, ExitEndsTheProgramWhateverIsPending) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    pending = std::make_unique<TargetScene>(MenuTarget::Load);
    Click(*title, kExit);
    EXPECT_EQ(title->GetChosen(), SceneMainMenu::kExit);
    EXPECT_FALSE(title->Update());
    EXPECT_TRUE(asked.empty());
}

// Each entry has a tip; resting on one shows it after the delay, below and right of the pointer,
// and the closing fade takes the tips away.
TEST_F(TitleTest, EntriesShowTheirTipsWhenThePointerRestsOnThem) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    // One tip per entry, the six entries.
    EXPECT_EQ(title->Tips().Count(), 6u);
    title->OnMouse(kLoadGame.x, kLoadGame.y, 0, 1);
    // One tick short of the delay: the tip is not shown yet.
    ticks = ticks + ToolTipControl::kShowDelayTicks - 1;
    EXPECT_TRUE(title->Update());
    EXPECT_FALSE(title->Tips().IsTipShown());
    ticks = ticks + 1;
    EXPECT_TRUE(title->Update());
    ASSERT_TRUE(title->Tips().IsTipShown());
    EXPECT_EQ(title->Tips().Window()->Lines(),
              std::vector<std::string>{"Go on from a saved game."});
    // Tips show on the disabled entries too: they say when those open.
    title->OnMouse(kLumbra.x, kLumbra.y, 0, 1);
    EXPECT_FALSE(title->Tips().IsTipShown());
    ticks = ticks + ToolTipControl::kShowDelayTicks;
    EXPECT_TRUE(title->Update());
    EXPECT_TRUE(title->Tips().IsTipShown());
    Click(*title, kNewGame);
    EXPECT_FALSE(title->Tips().IsTipShown()) << "a press hides the tip";
    EXPECT_TRUE(title->Update());
    ASSERT_NE(pending, nullptr);
    // After a choice, the first Finish call removes the tip window altogether.
    EXPECT_FALSE(title->Finish());
    EXPECT_FALSE(title->Tips().IsCreated());
}

// The pixels of a tip's picture inside its frame that are not its background: the ink of its text.
size_t TipInk(const ImageSurface& picture, const Rect& area) {
    // Alpha is forced to 255 before comparing, so only the colour decides; any pixel other than
    // the background counts as ink.
    size_t ink = 0;
    for (i32 y = area.top; y < area.bottom; ++y)
        for (i32 x = area.left; x < area.right; ++x)
            if ((picture.GetPixel(x, y) | 0xFF000000) != ToolTipWindow::kBackground) ++ink;
    return ink;
}

// The ink of the lines drawn with nothing to cut them: on a canvas far wider than any tip.
size_t UncutInk(const std::vector<std::string>& lines) {
    // Uses the tip's own font, pitch, colours and padding, with escapes and shadow off, so the
    // count can be compared with a tip's picture.
    constexpr i32 kWide = 2000;
    const i32 pad = ToolTipWindow::kPadding;
    ImageSurface canvas;
    EXPECT_TRUE(canvas.Create(
        kWide, static_cast<i32>(lines.size()) * ToolTipWindow::kLinePitch + 2 * pad, 32));
    canvas.Fill(nullptr, ToolTipWindow::kBackgroundColorRef, 255);
    CTextDrawer text;
    text.SetFont(ToolTipWindow::kFontSize, ToolTipWindow::kRubyBand);
    text.SetLinePitch(ToolTipWindow::kLinePitch);
    text.SetEscapes(false);
    text.SetShadow(false);
    text.SetColor(ToolTipWindow::kInkColorRef);
    // The clip keeps the padding free on every side, as in the tip itself.
    const Rect clip{pad, pad, kWide - pad, canvas.GetHeight() - pad};
    text.SetCanvas(&canvas, &clip);
    for (const std::string& line : lines) {
        text.SetText(line);
        // Each line is drawn and then NewLine moves down one kLinePitch; the height is set to hold
        // every line plus the padding.
        text.InterpretText(true, false, nullptr, true);
        text.NewLine();
    }
    return TipInk(canvas, {0, 0, canvas.GetWidth(), canvas.GetHeight()});
}

// Resting on any entry at the right edge shows a tip of a few lines that lies inside the picture
// and holds its whole text: as much ink as the same lines drawn with room to spare, none of it on
// the frame.
TEST_F(TitleTest, EveryEntrysTipFitsThePictureAndShowsItsWholeText) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    for (const Button& entry : {kNewGame, kLoadGame, kSystem, kMemories, kLumbra, kExit}) {
        SCOPED_TRACE(entry.choice);
        // The pointer rests at x 900 near the right edge, so a tip placed below and right of it
        // would run off the screen unless it is moved or wrapped.
        title->OnMouse(900, entry.y, 0, 1);
        ticks = ticks + ToolTipControl::kShowDelayTicks;
        EXPECT_TRUE(title->Update());
        ASSERT_TRUE(title->Tips().IsTipShown());
        const ToolTipWindow& tip = *title->Tips().Window();
        const ImageSurface& picture = tip.Picture();
        const Point at = tip.Layer().position;
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + picture.GetWidth(), ImageSurface::kScreenWidth);
        EXPECT_LE(at.y + picture.GetHeight(), ImageSurface::kScreenHeight);
        EXPECT_LE(picture.GetWidth(), 400) << "wrapped into a few lines beside the entries";
        // Leaves out the one-pixel frame; equal ink to the uncut drawing means that no glyph was
        // clipped and that none of the frame holds any.
        const Rect inside{1, 1, picture.GetWidth() - 1, picture.GetHeight() - 1};
        const size_t ink = TipInk(picture, inside);
        EXPECT_GT(ink, 100u);
        EXPECT_EQ(ink, UncutInk(tip.Lines())) << "no glyph is cut";
        title->OnMouse(10, 10, 0, 1);  // off the entries: the next one's wait starts afresh
    }
}

// Without vosk_D001, clicks on Memories and on the second extra entry choose nothing and leave the
// button normal; keys are taken but change nothing, and the right click is not taken.
TEST_F(TitleTest, DisabledEntriesCannotBeChosenAndKeysDoNothing) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    Click(*title, kMemories);
    Click(*title, kLumbra);
    EXPECT_EQ(title->GetChosen(), SceneMainMenu::kNone);
    EXPECT_EQ(title->Button(SceneMainMenu::kLumbra).GetState(), GUIComponent::kStateNormal);
    EXPECT_TRUE(title->OnKeyDown(GUIManager::kKeyReturn, 0));
    EXPECT_TRUE(title->OnKeyDown(GUIManager::kKeyDown, 0));
    EXPECT_FALSE(title->OnRightClick());  // the window's popup menu opens instead
    EXPECT_EQ(title->GetGUIManager()->GetFocused(), nullptr);
    EXPECT_TRUE(title->Update());
}

// Hovering System copies that button's area of the hover picture into the overlay: in y the area
// runs from 157 to 185, and in x from 850 to the right edge at 1023; 849 and 186 lie outside it.
TEST_F(TitleTest, HoveredButtonsShowTheirCutOfTheHoverPicture) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    title->OnMouse(kSystem.x, kSystem.y, 0, 1);
    EXPECT_EQ(title->Button(SceneMainMenu::kSystem).GetState(), GUIComponent::kStateHover);
    EXPECT_EQ(title->Overlay().GetPixel(850, 157), HoverColour(0));
    EXPECT_EQ(title->Overlay().GetPixel(1023, 185), HoverColour(0));
    EXPECT_EQ(title->Overlay().GetPixel(849, 170), 0u);
    EXPECT_EQ(title->Overlay().GetPixel(900, 186), 0u);
    title->OnMouse(10, 10, 0, 1);
    // Leaving the button clears its area again.
    EXPECT_EQ(title->Overlay().GetPixel(900, 170), 0u);
}

// After New game is chosen while Load game is hovered, Finish draws the hovered button into the
// picture, hides the overlay, then fades out at ten per tick: 1 gives 245, 25 gives 5, and 26
// gives 0 and done.
TEST_F(TitleTest, TheClosingFadeBakesTheHoveredButtonAndFadesOut) {
    WriteArchive();
    auto title = Build();
    Open(*title);
    Click(*title, kNewGame);
    title->OnMouse(kLoadGame.x, kLoadGame.y, 0, 1);  // another button hovered meanwhile
    ASSERT_TRUE(title->Update());
    ASSERT_NE(pending, nullptr);

    ticks = 40;
    EXPECT_FALSE(title->Finish());
    EXPECT_EQ(ticks.load(), 0u);
    // Blended at alpha 255, the baked colour lies within one step of the hover colour.
    const u32 baked = title->Picture().GetPixel(900, 140);
    for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(static_cast<int>((baked >> shift) & 0xFF),
                    static_cast<int>((HoverColour(0) >> shift) & 0xFF), 1)
            << shift;
    }
    EXPECT_EQ(title->Picture().GetPixel(900, 110), PictureColour(0));
    EXPECT_FALSE(title->OverlayLayer().visible);
    struct Case {
        u32 ticks;
        i32 opacity;
        bool done;
    };
    for (const Case& c : {Case{1, 245, false}, Case{25, 5, false}, Case{26, 0, true}}) {
        ticks = c.ticks;
        EXPECT_EQ(title->Finish(), c.done) << c.ticks;
        EXPECT_EQ(title->PictureLayer().opacity, c.opacity) << c.ticks;
    }
    // A click during the closing fade changes the choice but starts nothing new.
    Click(*title, kSystem);
    asked.clear();
    // The slot still holds the Game scene, so Update asks for nothing new.
    EXPECT_TRUE(title->Update());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PendingTarget(), MenuTarget::Game);
}

// The player is told once, and the program ends as one whose game is not installed whole.
TEST_F(TitleTest, AMissingPictureLeavesTheTitleUnbuiltAndEndsTheProgram) {
    // Without pictures nothing is added to the layers or the GUI; Start reports done at once, and
    // each Update returns false while the message and the mark happen only once.
    WriteArchive(/*withPictures=*/false);
    auto title = Build();
    EXPECT_FALSE(title->IsReady());
    EXPECT_TRUE(layers.Layers().empty());
    EXPECT_TRUE(title->GetGUIManager()->Components().empty());
    EXPECT_TRUE(title->Start());
    EXPECT_FALSE(title->Update());
    EXPECT_FALSE(title->Update());
    EXPECT_EQ(messages, std::vector<u32>{kStrArchiveMissing});
    EXPECT_EQ(markedNotInstalled, 1);

    // Taking away the reader also leaves the menu unready.
    SetPictureArchiveReader(kSys, nullptr);  // no archive at all
    EXPECT_FALSE(Build()->IsReady());
}

// Without hover pictures the hovered button shows opaque red, and it can still be chosen.
TEST_F(TitleTest, AMissingHoverPictureGivesRedButtons) {
    WriteArchive(true, /*withHover=*/false);
    auto title = Build();
    ASSERT_TRUE(title->IsReady());
    Open(*title);
    title->OnMouse(kNewGame.x, kNewGame.y, 0, 1);
    EXPECT_EQ(title->Overlay().GetPixel(900, 110), 0xFFFF0000u);
    Click(*title, kNewGame);
    EXPECT_EQ(title->GetChosen(), SceneMainMenu::kNewGame);
}

// Construction fades each occupied channel with step 1 and interval 2 and keeps no fade channel of
// its own; the two layers it adds go away with it when the block ends.
TEST_F(TitleTest, MusicStillPlayingFadesOutAndTheTitleLeavesNothingBehind) {
    WriteArchive();
    occupied = {2, 5};
    {
        auto title = Build();
        EXPECT_EQ(fades, (std::vector<Fade>{{2, 1, 2}, {5, 1, 2}}));
        EXPECT_EQ(title->GetFadeChannel(), -1);
        EXPECT_EQ(layers.Layers().size(), 2u);
    }
    EXPECT_TRUE(layers.Layers().empty());
}

// Only the layer at kEffectLayerPriority is hidden; a layer at any other priority keeps its
// visibility.
TEST(MenuSceneEnvironment, HidingTheEffectLayerTouchesOnlyThatPriority) {
    CLayerManager layers;
    ImageSurface surface;
    uitest::MakeSolid(surface, 4, 4, 0xFFFFFFFF);
    LayerEntry effect, other;
    effect.AttachSurface(&surface, true);
    effect.priority = kEffectLayerPriority;
    other.AttachSurface(&surface, true);
    layers.AddLayer(&effect);
    layers.AddLayer(&other);
    HideEffectLayers(layers);
    EXPECT_FALSE(effect.visible);
    EXPECT_TRUE(other.visible);
}

// With no maker registered the factory gives null; a registered maker is used; registering nullptr
// removes it again.
TEST(MenuSceneFactory, MakersComeFromHereOrFromTheShell) {
    for (MenuTarget target : {MenuTarget::Config, MenuTarget::Memories}) {
        EXPECT_EQ(MakeMenuTargetScene(target), nullptr);
        RegisterMenuTargetMaker(target, [target] { return std::make_unique<TargetScene>(target); });
        auto made = MakeMenuTargetScene(target);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(static_cast<TargetScene&>(*made).target, target);
        RegisterMenuTargetMaker(target, nullptr);
        EXPECT_EQ(MakeMenuTargetScene(target), nullptr);
    }
    // The extras menu is one of the shell's own kinds.
    RegisterMenuTargetMaker(MenuTarget::Memories,
                            [] { return std::make_unique<TargetScene>(MenuTarget::Memories); });
    // Registering the Memories maker also makes the shell's kMemories kind available, and clearing
    // it takes that kind away.
    EXPECT_TRUE(HasSceneMaker(SceneKind::kMemories));
    RegisterMenuTargetMaker(MenuTarget::Memories, nullptr);
    EXPECT_FALSE(HasSceneMaker(SceneKind::kMemories));
}

}  // namespace
}  // namespace vosk
