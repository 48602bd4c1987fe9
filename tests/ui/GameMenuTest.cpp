// The in-game button menu over a test layer manager and counter: growing, glowing, commands,
// save/load prohibition and shrinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/layers/CLayerManager.h"
#include "sound/CSoundDevice.h"
#include "support/MemoryReader.h"
#include "support/SoundFiles.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CGameMenu.h"

namespace vosk {
namespace {

class GameMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameMenuEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
        // Backgrounds fall back to the plain 172 x 169 pictures; buttons are 40 x 30.
        env.loadPicture = [](ImageSurface& surface, const std::string& name) {
            if (name.rfind("gameMenuBack", 0) == 0) return false;
            uitest::MakeSolid(surface, 40, 30, 0xFF8080FF);
            return true;
        };
        env.saveLoadProhibited = [this] { return prohibited; };
        env.runCommand = [this](i32 c) { log.push_back("command " + std::to_string(c)); };
        env.menuWanted = [this] { log.push_back("wanted"); };
        env.menuOpening = [this] { log.push_back("opening"); };
        menu.LoadResources(env);
        menu.SetEnabled(true);
    }
    // The menu's origin is (1024 - 172 - 6, 640 - 169 - 15).
    static constexpr i32 kOx = 846;
    static constexpr i32 kOy = 456;
    void Advance(u32 n) {
        for (u32 i = 0; i < n; ++i) {
            ticks += 1;
            menu.Update();
        }
    }
    void Open() {
        menu.OnMouse(1020, 630, false);
        Advance(18);
        ASSERT_EQ(menu.GetState(), CGameMenu::kOpen);
    }
    // Centre of item i's button.
    static Point ItemCentre(i32 i) {
        static const Point offsets[] = {{23, 41}, {100, 22}, {112, 97}, {72, 127}, {27, 101}};
        return Point{kOx + offsets[i].x + 20, kOy + offsets[i].y + 15};
    }

    CLayerManager layers;
    std::atomic<u32> ticks{0};
    CGameMenu menu;
    bool prohibited = false;
    std::vector<std::string> log;
};

TEST_F(GameMenuTest, GrowsOpenFromTheCornerIn18Ticks) {
    EXPECT_FALSE(menu.OnMouse(1020, 630, false));
    EXPECT_EQ(menu.GetState(), CGameMenu::kOpening);
    EXPECT_EQ(log, std::vector<std::string>{"opening"});
    Advance(10);
    EXPECT_EQ(menu.Width(), 100);
    EXPECT_EQ(menu.Height(), 100);
    EXPECT_EQ(menu.Opacity(), 116);
    Advance(7);
    EXPECT_EQ(menu.GetState(), CGameMenu::kOpening);
    Advance(1);
    EXPECT_EQ(menu.GetState(), CGameMenu::kOpen);
    EXPECT_TRUE(menu.Item(1).Layer().visible);
}

TEST_F(GameMenuTest, BusyEngineIsToldTheMenuIsWanted) {
    menu.SetEnabled(false);
    menu.OnMouse(1020, 630, false);
    EXPECT_EQ(menu.GetState(), CGameMenu::kHidden);
    EXPECT_EQ(log, std::vector<std::string>{"wanted"});
    menu.SetEnabled(true);
    menu.OnMouse(1021, 631, false);
    EXPECT_EQ(menu.GetState(), CGameMenu::kOpening);
}

TEST_F(GameMenuTest, HoveredButtonGlowsAndSettlesBack) {
    Open();
    const Point save = ItemCentre(4);
    EXPECT_TRUE(menu.OnMouse(save.x, save.y, false));
    Advance(200);
    EXPECT_EQ(menu.Item(4).GetOpacity(), 255);
    EXPECT_EQ(menu.Item(0).GetOpacity(), 165);
    menu.OnMouse(1010, 470, false);  // in the area, over no button
    Advance(10);
    EXPECT_EQ(menu.Item(4).GetOpacity(), 235);
    Advance(100);
    EXPECT_EQ(menu.Item(4).GetOpacity(), 165);
}

// A left button at full glow falls by the whole step of a long frame, past the resting glow of
// 165 when the step is long enough, but never below 0; the next frames bring it back up to 165.
TEST_F(GameMenuTest, ALongStepDownPassesTheRestingGlowButNotZero) {
    struct Case {
        u32 ticks;  // one frame of that many ticks after the pointer left
        i32 after;
    };
    const Case cases[] = {{40, 175}, {45, 165}, {50, 155}, {100, 55}, {128, 0}, {500, 0}};
    for (const Case& c : cases) {
        menu.Hide(true);
        Open();
        const Point save = ItemCentre(4);
        menu.OnMouse(save.x, save.y, false);
        Advance(200);
        ASSERT_EQ(menu.Item(4).GetOpacity(), 255);
        menu.OnMouse(1010, 470, false);  // in the area, over no button
        ticks += c.ticks;
        menu.Update();
        EXPECT_EQ(menu.Item(4).GetOpacity(), c.after) << c.ticks << " ticks";
        EXPECT_EQ(menu.Item(0).GetOpacity(), 165) << "the resting glow stays";
        Advance(100);
        EXPECT_EQ(menu.Item(4).GetOpacity(), 165) << c.ticks << " ticks, then back";
    }
}

TEST_F(GameMenuTest, PressOnOneButtonAndReleaseOnAnotherRunsTheFirst) {
    Open();
    log.clear();
    const Point save = ItemCentre(4);
    const Point load = ItemCentre(3);
    menu.OnMouse(save.x, save.y, true);
    menu.OnMouse(load.x, load.y, false);
    EXPECT_EQ(log, std::vector<std::string>{"command 4"});
    EXPECT_EQ(menu.GetState(), CGameMenu::kClosing);
}

TEST_F(GameMenuTest, ProhibitedSaveAndLoadNeverGlowNorRun) {
    prohibited = true;
    Open();
    log.clear();
    for (const i32 item : {1, 3, 4}) {
        const Point p = ItemCentre(item);
        EXPECT_TRUE(menu.OnMouse(p.x, p.y, true));
        EXPECT_TRUE(menu.OnMouse(p.x, p.y, false));
        EXPECT_FALSE(menu.Item(item).IsHovered());
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(menu.GetState(), CGameMenu::kOpen);
    const Point system = ItemCentre(2);
    menu.OnMouse(system.x, system.y, true);
    menu.OnMouse(system.x, system.y, false);
    EXPECT_EQ(log, std::vector<std::string>{"command 2"});
}

TEST_F(GameMenuTest, LeavingTheAreaShrinksItAwayIn9Ticks) {
    Open();
    EXPECT_FALSE(menu.OnMouse(500, 300, false));
    EXPECT_EQ(menu.GetState(), CGameMenu::kClosing);
    Advance(8);
    EXPECT_EQ(menu.GetState(), CGameMenu::kClosing);
    Advance(1);
    EXPECT_EQ(menu.GetState(), CGameMenu::kHidden);
    EXPECT_FALSE(menu.MenuLayer().visible);
}

TEST_F(GameMenuTest, HideWhileGrowingShrinksFromFullSize) {
    menu.OnMouse(1020, 630, false);
    Advance(5);
    menu.Hide(false);
    EXPECT_EQ(menu.GetState(), CGameMenu::kClosing);
    Advance(1);
    EXPECT_EQ(menu.Width(), 152);
    menu.Hide(true);
    EXPECT_EQ(menu.GetState(), CGameMenu::kHidden);
}

TEST(GameMenuUnloaded, WithoutLayersItIgnoresEverything) {
    CGameMenu menu;
    menu.LoadResources(GameMenuEnvironment{});
    menu.SetEnabled(true);
    EXPECT_FALSE(menu.OnMouse(1020, 630, true));
    menu.Update();
    EXPECT_FALSE(menu.IsLoaded());
    EXPECT_EQ(menu.GetState(), CGameMenu::kHidden);
}

// The menu's owner binds the environment for the layers the menu is given.
class RecordingHost : public GameMenuHost {
  public:
    GameMenuEnvironment GameMenuEnvironmentFor(CLayerManager* layers) override {
        asked.push_back(layers);
        GameMenuEnvironment env;
        env.layers = layers;
        env.ticks = &ticks;
        env.loadPicture = [](ImageSurface& surface, const std::string&) {
            uitest::MakeSolid(surface, 40, 30, 0xFF8080FF);
            return true;
        };
        return env;
    }

    std::atomic<u32> ticks{0};
    std::vector<CLayerManager*> asked;
};

TEST(GameMenuOwner, LoadsOverTheEnvironmentItsOwnerBindsAndUnloadsWithoutOwner) {
    CLayerManager layers;
    RecordingHost host;
    CGameMenu menu;
    menu.LoadResources(&host, &layers);
    EXPECT_EQ(host.asked, std::vector<CLayerManager*>{&layers});
    EXPECT_TRUE(menu.IsLoaded());
    menu.LoadResources(nullptr, &layers);
    EXPECT_FALSE(menu.IsLoaded());
}

// The menu's cursor sound plays in whatever PCM layout its header states, folded into the
// output's two channels: the first two as the front pair, the others shared by both sides.
TEST(GameMenuSounds, PlayInTheLayoutTheirHeaderStates) {
    const struct {
        const char* what;
        u32 channels;
        u32 bits;
        std::vector<u8> frame;
        i16 left, right;
    } cases[] = {
        // 1000, 2000, 300 and 600 as the top 16 bits of 24-bit samples.
        {"24 bits, 4 channels",
         4,
         24,
         {0, 0xE8, 0x03, 0, 0xD0, 0x07, 0, 0x2C, 0x01, 0, 0x58, 0x02},
         633,
         966},
        // 16384 as a 32-bit sample.
        {"32-bit mono", 1, 32, {0, 0, 0, 0x40}, 16384, 16384},
        // 128 + 10, 128 + 20 and 128 + 30 as unsigned 8-bit samples.
        {"8 bits, 3 channels", 3, 8, {138, 148, 158}, 5120, 6400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSoundDevice device;
        ASSERT_TRUE(device.InitWithoutOutput());
        test::MemoryReader sounds;
        sounds.Put("cursor.wav", test::WavFile(c.channels, 44100, c.bits, c.frame));
        CLayerManager layers;
        std::atomic<u32> ticks{0};
        GameMenuEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
        env.loadPicture = [](ImageSurface& surface, const std::string&) {
            uitest::MakeSolid(surface, 40, 30, 0xFF8080FF);
            return true;
        };
        env.soundReader = &sounds;
        env.soundDevice = &device;
        CGameMenu menu;
        menu.LoadResources(env);
        menu.SetEnabled(true);
        menu.OnMouse(1020, 630, false);  // the menu starts opening, with its cursor sound
        ASSERT_EQ(menu.GetState(), CGameMenu::kOpening);
        i16 out[4] = {};
        device.Mixer().Mix(out, 2);
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
        EXPECT_EQ(out[2], 0) << "one frame, then silence";
    }
}

}  // namespace
}  // namespace vosk
