// The game scene over the test's own engine environment: starting the story, where the end of
// the script leads, the window's commands, the finder counter, the save-file names, and the
// screen effect around captures, system panels and accepted settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "core/Variable.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/PictureArchives.h"
#include "platform/PopupMenu.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/SceneGame.h"
#include "sound/MoviePlayer.h"
#include "stage/CCharLayerManager.h"
#include "shell/MenuCommands.h"
#include "stage/effects/SECutin.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/stage/StageTestSupport.h"
#include "ui/SaveThumbnail.h"
#include "ui/SceneLoadGame.h"

namespace vosk {
namespace {

// A scene that only tells which menu it stands for.
class MenuStandIn : public Scene {
  public:
    explicit MenuStandIn(SceneKind kind) : kind(kind) {}
    SceneKind kind;
};

// Passes a store's change notices on to the current scene, as the shell does, while it lives.
class SceneNotices : public VariableListener {
  public:
    SceneNotices(Variable& store, Scene*& scene) : store_(store), scene_(scene) {
        store_.SetListener(this);
    }
    ~SceneNotices() override { store_.SetListener(nullptr); }
    SceneNotices(const SceneNotices&) = delete;
    SceneNotices& operator=(const SceneNotices&) = delete;
    void OnVariableChanged(Variable& store, const std::string& name,
                           const std::string& value) override {
        if (scene_) scene_->OnVariableChanged(store, name, value);
    }
    void OnVariableRemoved(Variable& store, const std::string& name) override {
        if (scene_) scene_->OnVariableRemoved(store, name);
    }

  private:
    Variable& store_;
    Scene*& scene_;
};

// The stage pictures' archive holding a black frame picture "finder.png", the counter's.
struct CounterFrame {
    CounterFrame() {
        SetPictureKey("");
        pictures.reader.Put("finder.png",
                            picturetest::EncodeRgbaPng(1024, 640, [](u32, u32) { return 0u; }));
    }
    stagetest::ScopedArchiveSlot pictures{kArchiveBg};
};

class SceneGameTest : public test::EngineFixture {
  protected:
    std::unique_ptr<SceneGame> MakeScene(const std::string& startScript) {
        reader = archive.Open();
        EXPECT_NE(reader, nullptr);
        const ScriptPoolSetup setup = archive.Setup(reader);
        EngineEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
        env.parameters = &parameters;
        env.systemStore = &system;
        env.gameStore = &game;
        env.scripts = reader;
        env.scriptKey = setup.scriptKey;
        env.saveFolder = "/saves/";
        env.errorBox = [this](const std::string& text) { errors.push_back(text); };
        env.currentScene = [this] { return scene; };
        env.hasPendingScene = [this] { return pending != nullptr; };
        env.setPendingScene = [this](std::unique_ptr<Scene> scene) {
            if (pending) return false;
            pending = std::move(scene);
            return true;
        };
        env.makeMenu = [](SceneKind kind) { return std::make_unique<MenuStandIn>(kind); };
        startScript_ = startScript;
        env.startScriptName = &startScript_;
        if (adjustEnvironment) adjustEnvironment(env);
        return std::make_unique<SceneGame>(env);
    }
    // Frames until the scene's Update answers false (the script ended).
    bool RunToTheEnd(SceneGame& scene) {
        for (int i = 0; i < 2000; ++i) {
            if (!scene.Update()) return true;
            scene.OnMouse(500, 300, 1, 0);
            clock.OnTick();
        }
        return false;
    }
    // Frames until the engine waits for a click on a line; false when it never does.
    bool PlayToTheClick(SceneGame& scene) {
        for (int i = 0; i < 500 && scene.GetEngine()->GetState() != kStateClick; ++i) {
            if (!scene.Update()) return false;
            clock.OnTick();
        }
        return scene.GetEngine()->GetState() == kStateClick;
    }
    SceneKind PendingKind() const {
        const auto* menu = dynamic_cast<const MenuStandIn*>(pending.get());
        return menu ? menu->kind : static_cast<SceneKind>(-1);
    }
    // The save loaded as the player loads it: from the title's load scene (nothing else open),
    // which starts a game of `script`, or by a started game of `script`, the current scene while
    // it loads. The loaded game, started and the current scene; null when it did not load.
    std::unique_ptr<Scene> LoadAsThePlayer(const std::string& save, bool fromTitle,
                                           const std::string& script) {
        std::unique_ptr<Scene> loaded;
        if (fromTitle) {
            SceneLoadGame loading(false, TitleLoadEnvironment(script));
            scene = &loading;
            EXPECT_TRUE(loading.LoadGame(save));
            loading.Update();
            if (dynamic_cast<SceneGame*>(pending.get()))
                loaded = std::move(pending);  // the scene machine switches to the loaded game
        } else {
            loaded = MakeScene(script);
            scene = loaded.get();
            if (!loaded->Start() || !loaded->LoadGame(save)) loaded.reset();
        }
        scene = loaded.get();
        EXPECT_NE(loaded, nullptr) << save << " did not load";
        if (loaded && !loaded->Start()) loaded.reset();
        return loaded;
    }

    std::unique_ptr<Scene> pending;
    std::string startScript_;

  private:
    PanelSceneEnvironment TitleLoadEnvironment(const std::string& script) {
        PanelSceneEnvironment title;
        title.gameStore = &game;
        title.hasPendingScene = [this] { return pending != nullptr; };
        title.setPendingScene = [this](std::unique_ptr<Scene> next) {
            if (pending) return false;
            pending = std::move(next);
            return true;
        };
        title.makeGame = [this, script] { return MakeScene(script); };
        title.makeMenu = [](bool) { return std::make_unique<MenuStandIn>(SceneKind::kMainMenu); };
        title.reportFailure = [](const std::string& text) { ADD_FAILURE() << text; };
        return title;
    }
};

// The counter's seconds a saved game holds; -1 when it holds none.
int SavedCounter(const std::string& path) {
    ScriptLoad load;
    std::string tag;
    if (!load.ReadHeader(path, tag) || !load.ReadBody()) return -1;
    const size_t at = load.Body().find("\nfinderCounter\t");
    return at == std::string::npos ? -1 : std::atoi(load.Body().c_str() + at + 15);
}

TEST_F(SceneGameTest, StartRunsTheStartScriptFromItsFirstLine) {
    archive.Add("test.sc", ".message 1 * Mira First.\n");
    auto scene = MakeScene("");
    EXPECT_EQ(startScript_, "test.sc") << "an empty start script name means test.sc";
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(scene->Update());
    EXPECT_EQ(scene->GetEngine()->GetMessageText(), "First.");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneGameTest, AStartScriptThatCannotBeOpenedReturnsToTheTitleOnce) {
    archive.Add("other.sc", ".message 1 * * Unused.\n");
    auto scene = MakeScene("missing.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing.sc"), std::string::npos);
    EXPECT_FALSE(scene->Update());
    EXPECT_EQ(PendingKind(), SceneKind::kMainMenu);
    EXPECT_EQ(errors.size(), 1u) << "no retry every frame";
}

struct ExitCase {
    const char* exitFromEvent;
    const char* appendPlaying;
    SceneKind menu;
};

TEST_F(SceneGameTest, TheEndOfTheScriptLeadsToTheRightMenu) {
    archive.Add("test.sc", ".message 1 * * Last.\n.end\n");
    const ExitCase cases[] = {
        {"", "", SceneKind::kMainMenu},        {"1", "", SceneKind::kReminiscences},
        {"999", "", SceneKind::kMemories},     {"5", "", SceneKind::kMainMenu},
        {"x", "", SceneKind::kMainMenu},       {"", "1", SceneKind::kAppendMenu},
        {"1", "1", SceneKind::kReminiscences},
    };
    auto scene = MakeScene("test.sc");
    for (const ExitCase& c : cases) {
        pending.reset();
        scene->Stop();
        ASSERT_TRUE(scene->Start());
        // Set after the start, which erases "AppendPlaying".
        game.Set("exitFromEvent", c.exitFromEvent);
        game.Set("AppendPlaying", c.appendPlaying);
        ASSERT_TRUE(RunToTheEnd(*scene));
        EXPECT_EQ(PendingKind(), c.menu) << c.exitFromEvent << "/" << c.appendPlaying;
        EXPECT_FALSE(game.Exists("exitFromEvent"));
        EXPECT_FALSE(game.Exists("AppendPlaying"));
    }
}

// Flags the script sets itself: the menu offers a return to the menu it came from and greys
// the saves while they are prohibited, and the end of the script goes to that menu.
struct ScriptFlagCase {
    const char* lines;
    const char* returnLabel;
    bool savesGreyed;
    SceneKind menu;
};

TEST_F(SceneGameTest, FlagsTheScriptSetsShapeTheMenuAndTheWayOut) {
    const ScriptFlagCase cases[] = {
        {"", "Return to top menu (&M)", false, SceneKind::kMainMenu},
        {".set exitFromEvent = 999\n", "Return to menu (&M)", false, SceneKind::kMemories},
        {".set exitFromEvent = 1\n.set prohibitSaveLoad = 1\n", "Return to menu (&M)", true,
         SceneKind::kReminiscences},
    };
    int n = 0;
    for (const ScriptFlagCase& c : cases) {
        const std::string name = "flags" + std::to_string(n++) + ".sc";
        archive.Add(name, std::string(c.lines) + ".message 1 * * Here.\n.end\n");
        pending.reset();
        auto scene = MakeScene(name);
        ASSERT_TRUE(scene->Start());
        for (int i = 0; i < 50 && scene->GetEngine()->GetMessageText() != "Here."; ++i) {
            ASSERT_TRUE(scene->Update());
            clock.OnTick();
        }
        PopupMenu top, gameMenu;
        scene->AppendContextMenu(top, gameMenu);
        ASSERT_NE(gameMenu.Find(kCmdReturnToMenu), nullptr);
        EXPECT_EQ(gameMenu.Find(kCmdReturnToMenu)->text, c.returnLabel) << c.lines;
        for (u32 command : {kCmdQuickSave, kCmdSave, kCmdLoad})
            EXPECT_EQ(!top.IsChoosable(command), c.savesGreyed) << c.lines << command;
        ASSERT_TRUE(RunToTheEnd(*scene));
        EXPECT_EQ(PendingKind(), c.menu) << c.lines;
        scene->Stop();
    }
}

// A picture the viewer left in the full-screen pair of layers is gone once the game stops: the
// next frame shows the stage-less screen, and the pairs count from their first layer again.
TEST_F(SceneGameTest, StoppingTheGameEmptiesThePicturesLeftInTheLayerPairs) {
    constexpr u32 kViewed = 0xFFC03020u;
    DirtyRectList dirty;
    layers.SetDirtyList(&dirty);
    struct DetachDirty {
        CLayerManager& layers;
        ~DetachDirty() { layers.SetDirtyList(nullptr); }
    } detach{layers};
    LayerDoubleBuffer buffers{layers};
    buffers.BuildLayerBuffers();
    adjustEnvironment = [&buffers](EngineEnvironment& env) { env.doubleBuffer = &buffers; };
    // As the viewer leaves it: the shown picture in the second layer of the pair.
    buffers.SwapLayerBuffers();
    for (int index : {0, 1}) buffers.Surface(4, index).Fill(nullptr, 0x2030C0u, 255);
    archive.Add("test.sc", ".message 1 * * Here.\n.end\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(scene->Update());
    ImageSurface frame(1024, 640, 32);
    const auto shownAt = [&](i32 x, i32 y) {
        dirty.MarkFullScreenDirty();
        frame.Clear();
        layers.ComposeFrame(&frame, true, false, false);
        return frame.GetPixel(x, y);
    };
    ASSERT_EQ(shownAt(500, 300), kViewed);
    scene->Stop();
    EXPECT_EQ(buffers.CurrentIndex(), 0);
    EXPECT_EQ(shownAt(500, 300), 0u) << std::hex << frame.GetPixel(500, 300);
    EXPECT_TRUE(buffers.Layer(4, 1).composited) << "which layer shows is left alone";
}

TEST_F(SceneGameTest, PlayModeCommandsToggleAndAreIgnoredInTheBacklog) {
    archive.Add("test.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(scene->Update());
    ScriptEngine& engine = *scene->GetEngine();
    const struct {
        const char* command;
        i32 mode;
    } steps[] = {{"auto", kPlayAuto}, {"auto", kPlayNormal}, {"auto", kPlayAuto},
                 {"skip", kPlaySkip}, {"skip", kPlayNormal}, {"hideMessage", kPlayNormal}};
    for (const auto& s : steps) {
        scene->DoCommand(s.command);
        EXPECT_EQ(engine.GetPlayMode(), s.mode) << s.command;
    }
    engine.SetState(kStateBacklog);
    scene->DoCommand("auto");
    EXPECT_EQ(engine.GetPlayMode(), kPlayNormal) << "ignored while the backlog is shown";
}

TEST_F(SceneGameTest, AcceptedSettingsReachTheMessagePanel) {
    archive.Add("test.sc", ".message 1 * * One.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(scene->Update());
    const CTextDrawer& text = scene->GetEngine()->GetMessagePanel().TextDrawer();
    for (const bool shadow : {false, true}) {
        parameters.SetShadow(shadow);
        scene->OnConfigChanged(0);
        scene->ApplyVolumes();
        EXPECT_EQ(text.GetShadow(), shadow);
    }
}

TEST_F(SceneGameTest, AcceptedAnimationSettingStopsAndStartsMotionPictures) {
    SetPictureKey("");
    stagetest::ScopedArchiveSlot pictures{kCharPictureSlot};
    chartest::PutMotionPicture(pictures.reader, "gull", 30, 0xFF30E030u);
    archive.Add("test.sc",
                ".animation load 1 gull\n.animation loop 1 0\n.animation play 1\n"
                ".message 1 * * Gulls.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(scene->Update());
    const CCharLayerManager& motions = *scene->GetEngine()->GetCharLayerManager();
    ASSERT_TRUE(motions.IsMotionPlaying(1));
    for (const bool on : {false, true}) {
        parameters.SetAnimation(on);
        scene->OnConfigChanged(0);
        EXPECT_EQ(motions.IsMotionPlaying(1), on);
    }
}

TEST_F(SceneGameTest, SaveFileNamesFollowTheSlotAndTheEdition) {
    archive.Add("test.sc", ".message 1 * * One.\n");
    auto scene = MakeScene("test.sc");
    std::string save;
    std::string thumb;
    ASSERT_TRUE(scene->GetSaveFileNames(3, save, thumb));
    EXPECT_EQ(save, "/saves/vosk0003.sav");
    EXPECT_EQ(thumb, "/saves/vosk0003.png");
    game.Set("AppendPlaying", "1");
    ASSERT_TRUE(scene->GetSaveFileNames(9999, save, thumb));
    EXPECT_EQ(save, "/saves/voskOL9999.sav");
    // Read as the save/load panel reads it: "0" is the main edition, whose slots the panel lists.
    game.Set("AppendPlaying", "0");
    ASSERT_TRUE(scene->GetSaveFileNames(3, save, thumb));
    EXPECT_EQ(save, "/saves/vosk0003.sav");
    EXPECT_FALSE(scene->GetSaveFileNames(10000, save, thumb));
    EXPECT_FALSE(scene->GetSaveFileNames(-1, save, thumb));
}

TEST(SceneGameCounter, BatteryEmptiesWithTheHours) {
    const struct {
        i32 seconds;
        i32 level;
    } cases[] = {{0, 1},     {18000, 1}, {18001, 2}, {25200, 2},
                 {25201, 3}, {32400, 3}, {32401, 4}, {35999, 4}};
    for (const auto& c : cases) EXPECT_EQ(SceneGame::BatteryLevel(c.seconds), c.level);
}

TEST_F(SceneGameTest, TheCounterDrawsFiveDigitsAndTheBatteryOnce) {
    archive.Add("test.sc", ".message 1 * * One.\n");
    auto scene = MakeScene("test.sc");
    ImageSurface finder;
    EXPECT_TRUE(finder.Create(1024, 64, 32));
    finder.Clear();
    Rect battery;
    Rect digits;
    scene->DrawCounter(finder, 3 * 3600 + 25 * 60 + 7, battery, digits);
    EXPECT_EQ(digits.left, 597);
    EXPECT_EQ(digits.top, 13);
    EXPECT_FALSE(digits.IsEmpty());
    EXPECT_FALSE(battery.IsEmpty()) << "the first drawing shows the battery";
    scene->DrawCounter(finder, 3 * 3600 + 25 * 60 + 8, battery, digits);
    EXPECT_TRUE(battery.IsEmpty()) << "the same level is not drawn again";
}

// The program around a movie's modal loop: no messages, 10 ms of wall clock per pass.
class QuietMovieHost : public MovieLoopHost {
  public:
    bool NextMessage(WindowMessage*) override { return false; }
    void Dispatch(const WindowMessage&) override {}
    void Post(const WindowMessage&) override {}
    void Idle() override {
        ++passes;
        nowUs += 10000;
        if (onIdle) onIdle(passes);
        if (passes > 5000) ADD_FAILURE() << "the movie never ended";
    }
    int passes = 0;
    i64 nowUs = 0;
    std::function<void(int)> onIdle;
};

// A movie that the player may not interrupt still ends when the scene is interrupted; while it
// plays the screen saver waits.
TEST_F(SceneGameTest, InterruptStopsThePlayingMovie) {
    archive.Add("test.sc", ".movie 1 clip.mpg 160 96 0\n.message 1 * * After.\n");
    test::TestMovieSpec recipe;
    recipe.frames = 100;  // four seconds
    recipe.withSound = false;
    test::MemoryReader movies;
    movies.Put("clip.mpg", test::MakeTestMovie(recipe));
    QuietMovieHost host;
    MoviePlayerEnvironment playerEnv;
    playerEnv.layers = &layers;
    playerEnv.gameVariables = &game;
    playerEnv.wallClockUs = [&host] { return host.nowUs; };
    MoviePlayer player(playerEnv);
    adjustEnvironment = [&](EngineEnvironment& env) {
        env.movies = &movies;
        env.playMovie = [&](FileReader* reader, const MovieRequest& request) {
            return PlayMovieFromReader(player, reader, request, host);
        };
        env.isMoviePlaying = [&player] { return player.IsPlaying(); };
        env.stopMovie = [&player] { player.Stop(); };
    };
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    bool allowedDuringMovie = true;
    host.onIdle = [&](int pass) {
        if (pass != 20) return;
        allowedDuringMovie = scene->AllowScreenSaver();
        scene->Interrupt();
    };
    for (int i = 0; i < 50 && scene->GetEngine()->GetMessageText() != "After."; ++i) {
        ASSERT_TRUE(scene->Update());
        clock.OnTick();
    }
    EXPECT_EQ(scene->GetEngine()->GetMessageText(), "After.");
    EXPECT_FALSE(allowedDuringMovie);
    EXPECT_EQ(host.passes, 20) << "the movie stopped at the interrupt, not at its end";
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(scene->AllowScreenSaver());
}

// The counter drawn on the script's frame picture "finder.png": the running time at each frame,
// kept with each message in the backlog and shown again from there.
TEST_F(SceneGameTest, TheCounterShowsOnTheFramePictureAndComesBackWithTheBacklog) {
    SetPictureKey("");
    stagetest::ScopedArchiveSlot frames{kArchiveBg};
    stagetest::ScopedArchiveSlot sys{kArchiveSys};
    frames.reader.Put("finder.png",
                      picturetest::EncodeRgbaPng(1024, 640, [](u32, u32) { return 0u; }));
    // Cell d of the digit strip is blue 10 + 20 d.
    sys.reader.Put("finderNumber.png", picturetest::EncodeRgbaPng(30, 506, [](u32, u32 y) {
                       return 0xFF000000u | (10 + 20 * (y / 46));
                   }));
    DirtyRectList dirty;
    layers.SetDirtyList(&dirty);
    archive.Add("test.sc",
                ".panel 10\n.frame finder.png\n.message 1 * * One.\n.message 2 * * Two.\n");
    game.SetInt("finderCounter", 0, false);
    ticks.finderTicks = 3725 * 100;  // 1:02:05
    auto play = MakeScene("test.sc");
    scene = play.get();
    ASSERT_TRUE(play->Start());
    ScriptEngine& engine = *play->GetEngine();
    const auto runUntil = [&](i32 state) {
        for (int i = 0; i < 500 && engine.GetState() != state; ++i) {
            if (!play->Update()) return false;
            clock.OnTick();
        }
        return engine.GetState() == state;
    };
    // The digit a place of h:mm:ss shows in the composed frame.
    ImageSurface screen(1024, 640, 32);
    const auto shown = [&](int place) {
        dirty.MarkFullScreenDirty();
        layers.ComposeFrame(&screen, true, false, false);
        const i32 x[] = {597, 641, 672, 716, 747};
        // Blue 10 + 20 d, give or take the blend's step.
        return static_cast<int>(screen.GetPixel(x[place] + 3, 13 + 3) & 0xFF) / 20;
    };
    ASSERT_TRUE(runUntil(kStateClick));
    EXPECT_EQ(engine.GetMessageText(), "One.");
    ASSERT_NE(engine.GetFramePicture(), nullptr);
    for (const auto& [place, digit] : {std::pair{0, 1}, {1, 0}, {2, 2}, {3, 0}, {4, 5}})
        EXPECT_EQ(shown(place), digit) << "place " << place;
    EXPECT_EQ(engine.GetBacklog().GetLast()->GetContext()->frameParam, 3725)
        << "the message keeps its counter";

    ticks.finderTicks = 4000 * 100;  // 1:06:40
    for (int i = 0; i < 3 && engine.GetMessageText() != "Two."; ++i) {
        play->OnMouse(500, 300, 1, 0);
        play->OnMouse(500, 300, 0, 0);
        for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(play->Update());
        ASSERT_TRUE(runUntil(kStateClick));
    }
    EXPECT_EQ(engine.GetMessageText(), "Two.");
    EXPECT_EQ(shown(2), 6);
    EXPECT_EQ(shown(3), 4);

    // In the backlog the counter shows the time of the viewed message.
    engine.OnKey(kKeyPageUp);
    ASSERT_TRUE(runUntil(kStateBacklog));
    const auto viewed = [&] {
        const ScriptEngineContext* past = engine.GetShownPastState();
        return past ? past->scriptId : -1;
    };
    for (int i = 0; i < 3 && viewed() != 1; ++i) {
        engine.OnKey(kKeyUp);
        ASSERT_TRUE(play->Update());
    }
    ASSERT_EQ(viewed(), 1) << "the first message is viewed";
    ASSERT_TRUE(play->Update());
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(shown(3), 0);
    EXPECT_EQ(shown(4), 5);
    scene = nullptr;
}

// A digit strip that cannot be loaded stands in as a black picture of the screen's size: its
// cells, drawn one over the other, make one black band from the first digit's place to the right
// edge, as high as a cell (640 / 11 = 58 rows from row 13).
TEST_F(SceneGameTest, ADigitStripThatCannotBeLoadedDrawsOneBlackBand) {
    const struct {
        const char* label;
        std::optional<std::string> strip;  // what "sys" holds as "finderNumber.png"
    } cases[] = {{"damaged", std::string("not a picture")}, {"missing", std::nullopt}};
    constexpr u32 kWhite = 0xFFFFFFFFu;
    constexpr u32 kBlack = 0xFF000000u;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetPictureKey("");
        stagetest::ScopedArchiveSlot frames{kArchiveBg};
        stagetest::ScopedArchiveSlot sys{kArchiveSys};
        frames.reader.Put("finder.png",
                          picturetest::EncodeRgbaPng(1024, 640, [](u32, u32) { return kWhite; }));
        if (c.strip)
            sys.reader.Put("finderNumber.png", std::vector<u8>(c.strip->begin(), c.strip->end()));
        sys.reader.Put("batFull.png",
                       picturetest::EncodeRgbaPng(59, 35, [](u32, u32) { return kWhite; }));
        DirtyRectList dirty;
        layers.SetDirtyList(&dirty);
        archive.Add("test.sc",
                    ".set finderCounter = 3700\n.frame finder.png\n.message 1 * * One.\n");
        auto play = MakeScene("test.sc");
        scene = play.get();
        ASSERT_TRUE(play->Start());
        ASSERT_TRUE(PlayToTheClick(*play));
        ImageSurface screen(1024, 640, 32);
        dirty.MarkFullScreenDirty();
        layers.ComposeFrame(&screen, true, false, false);
        for (const i32 x : {597, 630, 660, 700, 760, 900, 1023})
            for (const i32 y : {13, 40, 70})
                EXPECT_TRUE(test::PixelNear(screen.GetPixel(x, y), kBlack)) << x << "," << y;
        for (const auto& [x, y] : {std::pair{596, 40}, {800, 12}, {800, 71}, {300, 40}})
            EXPECT_TRUE(test::PixelNear(screen.GetPixel(x, y), kWhite)) << x << "," << y;
        play.reset();
        layers.SetDirtyList(nullptr);
        scene = nullptr;
    }
}

// A game saved in the frame its script set the counter past 9:59:59 (a quick save comes between
// frames) keeps that value; loaded into a new game it shows 9:59:59 and goes back to the title.
TEST_F(SceneGameTest, ACounterLoadedPastTheLastSecondEndsTheGame) {
    const CounterFrame frame;
    archive.Add("test.sc",
                ".frame finder.png\n.message 1 * * The counter shows.\n"
                ".set finderCounter = 40000\n.message 2 * * Not reached.\n");
    test::TempDir saves;
    const std::string save = saves.path() + "/counter.sav";
    const auto counter = [&] {
        i32 value = -1;
        game.GetInt("finderCounter", value);
        return value;
    };
    {
        auto play = MakeScene("test.sc");
        scene = play.get();
        const SceneNotices notices{game, scene};
        ASSERT_TRUE(play->Start());
        ASSERT_TRUE(PlayToTheClick(*play));
        play->OnMouse(500, 300, 1, 0);
        play->OnMouse(500, 300, 0, 0);
        for (int i = 0; i < 50 && counter() != 40000; ++i) ASSERT_TRUE(play->Update());
        ASSERT_EQ(counter(), 40000);
        ASSERT_TRUE(play->SaveGame(save, "", "", nullptr, -1));
        scene = nullptr;
    }
    pending.reset();
    auto play = MakeScene("test.sc");
    scene = play.get();
    const SceneNotices notices{game, scene};
    ASSERT_TRUE(play->Start());
    ASSERT_TRUE(play->LoadGame(save));
    for (int i = 0; i < 5 && !pending; ++i) {
        ASSERT_TRUE(play->Update());
        clock.OnTick();
    }
    EXPECT_EQ(PendingKind(), SceneKind::kMainMenu);
    EXPECT_EQ(counter(), SceneGame::kCounterLimit);
    scene = nullptr;
}

// A load from the title runs while the load scene is still the current scene: the counter of the
// loaded game runs on from the saved value there as in a load made in the game, and a value past
// 9:59:59 ends the game either way. The new run's clock stands at 5 seconds.
TEST_F(SceneGameTest, ALoadedGameKeepsItsCounterFromTheTitleAsInTheGame) {
    const CounterFrame frame;
    archive.Add("test.sc",
                ".frame finder.png\n.set finderCounter = 1000\n.message 1 * * Counter.\n"
                ".message 2 * * Two.\n");
    test::TempDir saves;
    const std::string save = saves.path() + "/quick1.sav";
    const std::string again = saves.path() + "/quick2.sav";
    const SceneNotices notices{game, scene};
    const struct {
        const char* name;
        bool fromTitle;
        i32 saved;
    } cases[] = {{"title", true, 1000},
                 {"game", false, 1000},
                 {"title, past the last second", true, 40000},
                 {"game, past the last second", false, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pending.reset();
        {
            auto play = MakeScene("test.sc");
            scene = play.get();
            ASSERT_TRUE(play->Start());
            ASSERT_TRUE(PlayToTheClick(*play));
            // A quick save comes between frames: it keeps what the script set last as it stands.
            game.SetInt("finderCounter", c.saved, false);
            ASSERT_TRUE(play->SaveGame(save, "", "", nullptr, -1));
            scene = nullptr;
        }
        ticks.finderTicks = 500;
        std::unique_ptr<Scene> current = LoadAsThePlayer(save, c.fromTitle, "test.sc");
        ASSERT_NE(current, nullptr);
        for (int i = 0; i < 5 && !pending; ++i) {
            ASSERT_TRUE(current->Update());
            clock.OnTick();
        }
        if (c.saved > SceneGame::kCounterLimit) {
            EXPECT_EQ(PendingKind(), SceneKind::kMainMenu);
        } else {
            EXPECT_EQ(pending, nullptr);
            ASSERT_TRUE(current->SaveGame(again, "", "", nullptr, -1));
            EXPECT_EQ(SavedCounter(again), c.saved) << "the saved time, not the new clock's";
        }
        current.reset();
        scene = nullptr;
    }
}

// A new game whose script sets its counter goes back to the title when the counter shows
// 9:59:59, and the automatic save before its choice keeps the time. Loaded from the title or in a
// game, that save goes back to the title in the frame the counter shows 9:59:59: at once when it
// was saved at the last second, nine seconds on when it was saved at 9:59:50.
TEST_F(SceneGameTest, ALoadedGameGoesBackToTheTitleWhenItsCounterShowsTheLastSecond) {
    CounterFrame frame;
    frame.pictures.reader.Put(
        "harbour.png", picturetest::EncodeRgbaPng(1024, 640, [](u32, u32) { return 0xFF2060A0u; }));
    test::TempDir saves;
    adjustEnvironment = [&saves](EngineEnvironment& env) { env.saveFolder = saves.path() + "/"; };
    const SceneNotices notices{game, scene};
    constexpr i32 kLast = SceneGame::kCounterLimit;
    const struct {
        const char* name;
        bool fromTitle;
        i32 saved;
    } cases[] = {{"title, at the last second", true, kLast},
                 {"game, at the last second", false, kLast},
                 {"title, at 9:59:50", true, kLast - 9},
                 {"game, at 9:59:50", false, kLast - 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = "counter" + std::to_string(c.saved) + ".sc";
        archive.Add(script,
                    ".stage harbour.png * 0 0\n.panel 10\n.frame finder.png\n"
                    ".message 1 * * Start.\n.set finderCounter = " +
                        std::to_string(c.saved) +
                        "\n.select A:a B:b\n.label a\n.message 2 * * A.\n"
                        ".label b\n.message 3 * * B.\n");
        pending.reset();
        std::string save;
        {
            auto play = MakeScene(script);
            scene = play.get();
            ASSERT_TRUE(play->Start());
            ASSERT_TRUE(PlayToTheClick(*play));
            play->OnMouse(500, 300, 1, 0);
            play->OnMouse(500, 300, 0, 0);
            for (int i = 0; i < 50 && play->GetEngine()->GetState() != kStateSelect; ++i) {
                ASSERT_TRUE(play->Update());
                clock.OnTick();
            }
            ASSERT_EQ(play->GetEngine()->GetState(), kStateSelect);
            EXPECT_EQ(pending != nullptr, c.saved == kLast) << "the new game at the last second";
            std::string thumbnail;
            ASSERT_TRUE(play->GetSaveFileNames(0, save, thumbnail));
            scene = nullptr;
        }
        ASSERT_EQ(SavedCounter(save), c.saved) << "the choice's automatic save";
        pending.reset();
        ticks.finderTicks = 500;
        std::unique_ptr<Scene> current = LoadAsThePlayer(save, c.fromTitle, script);
        ASSERT_NE(current, nullptr);
        for (int i = 0; i < 2000 && !pending; ++i) {
            const bool showsTheLastSecond = ticks.finderTicks / 100 >= kLast;
            ASSERT_TRUE(current->Update());
            ASSERT_EQ(pending != nullptr, showsTheLastSecond) << "frame " << i;
            clock.OnTick();
        }
        EXPECT_EQ(PendingKind(), SceneKind::kMainMenu);
        current.reset();
        scene = nullptr;
    }
}

// ---- the line after a message's replacement of a layer ----

// The picture a character layer's state line names ("C", a tab, the picture...; "M", a tab,
// the motion picture...).
std::string PictureOf(const std::string& stateLine) {
    const size_t start = stateLine.find('\t') + 1;
    return stateLine.substr(start, stateLine.find('\t', start) - start);
}

struct ReplacementEndCase {
    const char* name;
    i32 id;  // of the layer replaced
    enum class End { kWhole, kClick, kSkipKey } end;
};

// Red stands under the id, grey under the next one (the replacement's temporary id) and a
// motion picture is red's child. Line 2 replaces red by blue, a choice follows, then line 3 and
// another choice. Line 2 is shown whole, or a click ends it (and its cross-fade) early, or the
// skip key runs it whole at once. Line 3's context holds the layers as line 3 began, after the
// replacement: blue alone, the grey layer and the child gone with red. Its choice's automatic
// save loaded from the title shows that, and so does the backlog's entry of line 3. Line 2's own
// choice saves the layers line 2 began with, so its load plays the replacement again.
TEST_F(SceneGameTest, TheLineAfterAMessagesReplacementHoldsTheNewcomer) {
    SetPictureKey("");
    stagetest::ScopedArchiveSlot stage{kArchiveBg};
    stage.reader.Put("harbour.png", chartest::SolidPng(1024, 640, chartest::palette::kSea));
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
    chars.reader.Put("red.png", chartest::SolidPng(40, 60, chartest::palette::kMira));
    chars.reader.Put("blue.png", chartest::SolidPng(40, 60, 0xFF3030E0u));
    chars.reader.Put("grey.png", chartest::SolidPng(40, 60, chartest::palette::kGrey));
    chartest::PutMotionPicture(chars.reader, "gull", 30, chartest::palette::kTove);
    chartest::GameGraphicsClock graphicsClock{clock};
    SetGraphicsClock(&graphicsClock);
    test::TempDir saves;
    bool ctrlHeld = false;
    adjustEnvironment = [&](EngineEnvironment& env) {
        env.saveFolder = saves.path() + "/";
        env.isKeyDown = [&ctrlHeld](int vk) { return vk == kKeyControl && ctrlHeld; };
    };
    ASSERT_TRUE(parameters.SetCls(true));  // Ctrl skips
    using End = ReplacementEndCase::End;
    const ReplacementEndCase cases[] = {
        {"id 2, whole", 2, End::kWhole},         {"id 0, whole", 0, End::kWhole},
        {"id 2, clicked early", 2, End::kClick}, {"id 0, clicked early", 0, End::kClick},
        {"id 2, skip key", 2, End::kSkipKey},    {"id 0, skip key", 0, End::kSkipKey},
    };
    for (const ReplacementEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(c.id);
        const std::string next = std::to_string(c.id + 1);
        // A cross-fade of two seconds, which a click ends early.
        const std::string fade = c.end == End::kClick ? ",200" : "";
        const std::string script = "replace" + std::to_string(c.id) + ".sc";
        archive.Add(script,
                    ".stage harbour.png * 0 0\n.panel 10\n"
                    ".char load " +
                        id + " red.png\n.char pos " + id +
                        " 300 300\n"
                        ".char load " +
                        next + " grey.png\n.char pos " + next +
                        " 600 300\n"
                        ".animation load 9 gull\n.animation parent 9 " +
                        id +
                        "\n"
                        ".message 1 * * One.\n"
                        ".message 2 * * \\x{load,0," +
                        id + ",blue.png" + fade +
                        "}Two, and a few words more to show.\n"
                        ".select A:three B:three\n.label three\n.message 3 * * Three.\n"
                        ".select C:four D:four\n.label four\n.message 4 * * Four.\n");
        const auto frames = [this](SceneGame& scene, int n) {
            for (int i = 0; i < n; ++i) {
                ASSERT_TRUE(scene.Update());
                clock.OnTick();
            }
        };
        const auto toTheChoice = [&](SceneGame& scene) {
            for (int i = 0; i < 500 && scene.GetEngine()->GetState() != kStateSelect; ++i) {
                ASSERT_TRUE(scene.Update());
                clock.OnTick();
            }
            ASSERT_EQ(scene.GetEngine()->GetState(), kStateSelect);
        };
        // A click, and the frame that takes it.
        const auto click = [&](SceneGame& scene) {
            scene.OnMouse(500, 300, 1, 0);
            scene.OnMouse(500, 300, 0, 0);
            frames(scene, 1);
        };
        const std::vector<std::string> blue = {id + " blue.png"};
        pending.reset();
        const std::string line2Save = saves / "line2.sav";
        const std::string line3Save = saves / "line3.sav";
        {
            auto play = MakeScene(script);
            scene = play.get();
            ASSERT_TRUE(play->Start());
            ASSERT_TRUE(PlayToTheClick(*play));
            ScriptEngine& engine = *play->GetEngine();
            ctrlHeld = c.end == End::kSkipKey;
            click(*play);
            if (c.end == End::kClick) {
                // Clicked while the line types and blue fades in under the next id, whose grey
                // layer gave way to it.
                const auto fadingIn = [&] {
                    const CCharLayer* next = engine.GetCharLayerManager()->FindById(c.id + 1);
                    return !next || next->GetImageName() != "grey.png";
                };
                for (int i = 0; i < 100 && !fadingIn(); ++i) frames(*play, 1);
                ASSERT_TRUE(fadingIn());
                ASSERT_EQ(engine.GetState(), kStateTyping);
                click(*play);
            }
            if (c.end != End::kSkipKey) {
                ASSERT_TRUE(PlayToTheClick(*play));
                click(*play);
            }
            toTheChoice(*play);
            ctrlHeld = false;
            std::string save, thumbnail;
            ASSERT_TRUE(play->GetSaveFileNames(0, save, thumbnail));
            std::filesystem::copy_file(save, line2Save,
                                       std::filesystem::copy_options::overwrite_existing);
            engine.OnButton("SELECT0");
            ASSERT_TRUE(PlayToTheClick(*play));
            click(*play);
            toTheChoice(*play);
            std::filesystem::copy_file(save, line3Save,
                                       std::filesystem::copy_options::overwrite_existing);
            const CLog* line3 = engine.GetBacklog().GetEntry(-1);
            ASSERT_NE(line3, nullptr);
            ASSERT_EQ(line3->GetId(), 3);
            ASSERT_NE(line3->GetContext(), nullptr);
            std::vector<std::string> held;
            for (const auto& [key, line] : line3->GetContext()->charLayerLines)
                held.push_back(std::to_string(key) + " " + PictureOf(line));
            EXPECT_EQ(held, blue) << "the backlog's line 3";
            scene = nullptr;
        }
        const auto layersOf = [](Scene& loaded) {
            std::vector<std::string> names;
            const CCharLayerManager& layers =
                *static_cast<SceneGame&>(loaded).GetEngine()->GetCharLayerManager();
            for (i32 key : {0, 1, 2, 3}) {
                if (const CCharLayer* layer = layers.FindById(key))
                    names.push_back(std::to_string(key) + " " + layer->GetImageName());
            }
            if (layers.FindMotion(9)) names.push_back("9 motion");
            return names;
        };
        // The character layers a saved game holds (not its backlog's), as "key picture".
        const auto saved = [](const std::string& path) {
            std::vector<std::string> layers;
            ScriptLoad load;
            std::string tag;
            if (!load.ReadHeader(path, tag) || !load.ReadBody()) return layers;
            std::istringstream lines(load.Body());
            for (std::string line; std::getline(lines, line) && line != CBacklog::kBeginMarker;) {
                // "!chL_N", a tab, the layer's key, a tab, its state line.
                if (!line.starts_with("!chL_")) continue;
                const size_t key = line.find('\t') + 1;
                const size_t state = line.find('\t', key) + 1;
                layers.push_back(line.substr(key, state - 1 - key) + " " +
                                 PictureOf(line.substr(state)));
            }
            return layers;
        };
        EXPECT_EQ(saved(line3Save), blue) << "line 3's choice saved it";
        EXPECT_EQ(saved(line2Save),
                  (std::vector<std::string>{id + " red.png", next + " grey.png", "9 gull"}))
            << "line 2's choice saved the layers it began with";
        for (const std::string& save : {line3Save, line2Save}) {
            for (const bool fromTitle : {true, false}) {
                SCOPED_TRACE(save + (fromTitle ? ", loaded from the title" : ", loaded in a game"));
                pending.reset();
                std::unique_ptr<Scene> loaded = LoadAsThePlayer(save, fromTitle, script);
                ASSERT_NE(loaded, nullptr);
                // The saved line shows again, its replacement too, and its choice follows.
                toTheChoice(static_cast<SceneGame&>(*loaded));
                frames(static_cast<SceneGame&>(*loaded), 250);
                EXPECT_EQ(layersOf(*loaded), blue);
                loaded.reset();
                scene = nullptr;
            }
        }
    }
    SetGraphicsClock(nullptr);
}

// A game scene whose engine draws its effects into an effect layer of the test's compositor, the
// cut-in's banner a red picture, and whose saves keep their thumbnails in memory.
class SceneGameEffectTest : public SceneGameTest {
  protected:
    SceneGameEffectTest() {
        effectLayer.priority = 930000;
        layers.AddLayer(&effectLayer);
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.effects.layers = &layers;
            env.effects.effectLayer = &effectLayer;
            env.effects.loadBackground = [](ImageSurface* picture, const std::string&) {
                if (!picture->Create(640, 160, 32)) return false;
                picture->Fill(nullptr, 0x0000FF, 255);
                return true;
            };
            env.saveThumbnail = [this](const std::string&) {
                thumbnails.push_back(MakeSaveThumbnail(layers));
                return true;
            };
        };
    }
    // Frames until the effect is the named one (or the limit passes).
    bool RunUntilEffect(SceneGame& scene, const std::function<bool(ScreenEffect*)>& wanted) {
        for (int i = 0; i < 500; ++i) {
            if (wanted(scene.GetEngine()->GetEffect())) return true;
            if (!scene.Update()) return false;
            clock.OnTick();
        }
        return false;
    }

    LayerEntry effectLayer;
    test::TempDir saves;
    std::vector<std::unique_ptr<ImageSurface>> thumbnails;
};

TEST_F(SceneGameEffectTest, QuickSaveThumbnailLeavesTheCutinOut) {
    archive.Add("test.sc", ".effect Cutin banner.png -1 300\n.message 1 * * Hi.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(RunUntilEffect(*scene, [](ScreenEffect* effect) {
        const auto* cutin = dynamic_cast<SECutin*>(effect);
        return cutin && cutin->GetPhase() == SECutin::Phase::kHold;
    }));
    const std::unique_ptr<ImageSurface> shown = MakeSaveThumbnail(layers);
    ASSERT_TRUE(scene->SaveGameWithThumbnail(saves.path() + "/q.sav", saves.path() + "/q.png",
                                             "Quick save", -1));
    ASSERT_EQ(thumbnails.size(), 1u);
    EXPECT_TRUE(scene->GetEngine()->GetEffect()->GetLayerFlag()) << "the capture puts it back";
    EXPECT_TRUE(effectLayer.composited);

    scene->GetEngine()->DeleteEffect();
    const std::unique_ptr<ImageSurface> without = MakeSaveThumbnail(layers);
    ASSERT_TRUE(shown && without);
    EXPECT_FALSE(efftest::SamePixels(*shown, *without)) << "the banner is on screen";
    EXPECT_TRUE(efftest::SamePixels(*thumbnails[0], *without));
}

// A save's picture is written once the save itself is wholly written, into a file of its own,
// while the slot still holds the old save and picture; then the two take the slot together. A
// save that cannot be written leaves the old picture alone; a picture that cannot be written (a
// full disk, a file-size limit) fails the save and leaves the old save and picture alone.
TEST_F(SceneGameTest, ASaveAndItsPictureTakeTheSlotTogether) {
    archive.Add("test.sc", ".message 1 * * Hi.\n");
    test::TempDir saves;
    const auto text = [&](const std::string& name) {
        if (!std::filesystem::exists(saves / name)) return std::string("none");
        const std::vector<u8> bytes = saves.Read(name);
        return std::string(bytes.begin(), bytes.end());
    };
    std::vector<std::string> slotWhilePictureWritten;
    bool pictureFits = true;
    adjustEnvironment = [&](EngineEnvironment& env) {
        env.saveThumbnail = [&](const std::string& file) {
            const std::string stem = std::filesystem::path(file).filename().string();
            const std::string slot = stem.substr(0, stem.find(".png"));
            slotWhilePictureWritten.push_back(text(slot + ".sav") + " / " + text(slot + ".png"));
            if (pictureFits) std::ofstream(file, std::ios::binary) << "picture";
            return pictureFits;
        };
    };
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(scene->Update());
    saves.Write("old.sav", std::string("old save"));
    saves.Write("old.png", std::string("old picture"));
    for (const char* name : {"new", "old"}) {
        const std::string base = saves.path() + "/" + name;
        ASSERT_TRUE(scene->SaveGameWithThumbnail(base + ".sav", base + ".png", "Quick save", -1));
        EXPECT_EQ(text(std::string(name) + ".png"), "picture") << name;
    }
    EXPECT_EQ(slotWhilePictureWritten,
              (std::vector<std::string>{"none / none", "old save / old picture"}));
    SavedGameHeader written;
    ASSERT_TRUE(ReadLoadableSaveHeader(saves / "old.sav", kSaveTag, written));
    EXPECT_EQ(written.comment, "Quick save") << "the new save took the slot with its picture";

    EXPECT_FALSE(scene->SaveGameWithThumbnail(saves.path() + "/none/q.sav",
                                              saves.path() + "/none/q.png", "", -1));
    EXPECT_EQ(slotWhilePictureWritten.size(), 2u) << "no picture for a save that was not written";

    const std::vector<u8> kept = saves.Read("old.sav");
    pictureFits = false;
    EXPECT_FALSE(scene->SaveGameWithThumbnail(saves / "old.sav", saves / "old.png", "Later", -1));
    EXPECT_EQ(saves.Read("old.sav"), kept) << "a save without its picture does not take the slot";
    EXPECT_EQ(text("old.png"), "picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves.path()),
                            std::filesystem::directory_iterator()),
              4)
        << "the two saves and their pictures, no temporary file";
    scene = nullptr;
}

TEST_F(SceneGameEffectTest, PanelDeletesTheCutinButTheSaveKeepsItsRequest) {
    archive.Add("test.sc", ".effect Cutin banner.png -1 300\n.message 1 * * Hi.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(RunUntilEffect(*scene, [](ScreenEffect* effect) { return effect != nullptr; }));
    scene->OnPanelOpened();
    EXPECT_EQ(scene->GetEngine()->GetEffect(), nullptr);
    EXPECT_EQ(scene->GetEngine()->GetContext()->effMethod, "Cutin");
    EXPECT_EQ(scene->GetEngine()->GetContext()->effFilename, "banner.png");
}

TEST_F(SceneGameEffectTest, AcceptedSettingsStopAndBringBackTheEffectAtOnce) {
    archive.Add("test.sc", ".effect Snow\n.message 1 * * Hi.\n");
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    ASSERT_TRUE(RunUntilEffect(*scene, [](ScreenEffect* effect) { return effect != nullptr; }));
    ScreenEffect* const before = scene->GetEngine()->GetEffect();

    // Accepted again unchanged: the running effect goes on.
    scene->OnConfigChanged(0);
    EXPECT_EQ(scene->GetEngine()->GetEffect(), before);

    parameters.SetScreenEffect(false);
    scene->OnConfigChanged(0);
    EXPECT_EQ(scene->GetEngine()->GetEffect(), nullptr) << "stopped without waiting a frame";
    EXPECT_EQ(scene->GetEngine()->GetContext()->effMethod, "Snow") << "the request stays";

    parameters.SetScreenEffect(true);
    scene->OnConfigChanged(0);
    ASSERT_NE(scene->GetEngine()->GetEffect(), nullptr) << "back without the script's help";
    EXPECT_EQ(scene->GetEngine()->GetEffect()->GetClassName(), "SESnow");
}

// Accepted settings repeat the stored request as it stands: after "fadeout" or "end" the crossing
// goes on (its lamps keep changing) and the context still says so, in a save too. A load of that
// save stops the effect, as any stopped request does, and keeps the request.
TEST_F(SceneGameEffectTest, AcceptedSettingsRepeatAFadeoutOrEndAsStored) {
    for (const std::string stop : {"fadeout", "end"})
        archive.Add(stop + ".sc", ".effect Crossing\n.message 1 * * One.\n.effect " + stop +
                                      "\n.message 2 * * Two.\n");
    for (const std::string stop : {"fadeout", "end"}) {
        auto scene = MakeScene(stop + ".sc");
        ASSERT_TRUE(scene->Start());
        ScriptEngine& engine = *scene->GetEngine();
        for (int i = 0; i < 500 && engine.GetContext()->effMethod != stop; ++i) {
            ASSERT_TRUE(scene->Update());
            if (engine.GetState() == kStateClick) engine.OnClick(true, 500, 300);
            clock.OnTick();
        }
        ASSERT_EQ(engine.GetContext()->effMethod, stop);
        ScreenEffect* const crossing = engine.GetEffect();
        ASSERT_NE(crossing, nullptr) << stop;
        ASSERT_EQ(crossing->GetClassName(), "SECrossing");

        scene->OnConfigChanged(0);
        EXPECT_EQ(engine.GetEffect(), crossing) << stop << ": the lamps go on";
        EXPECT_EQ(engine.GetContext()->effMethod, stop);
        for (int i = 0; i < 60; ++i) {
            ASSERT_TRUE(scene->Update());
            clock.OnTick();
        }
        EXPECT_EQ(engine.GetEffect(), crossing) << stop;

        const std::string save = saves / (stop + ".sav");
        ASSERT_TRUE(engine.SaveGame(save, kSaveTag, "c", -1)) << engine.GetSaveError();
        ASSERT_TRUE(engine.RestoreFromSave(save, kSaveTag)) << engine.GetSaveError();
        EXPECT_EQ(engine.GetContext()->effMethod, stop) << "the loaded request stays as saved";
        EXPECT_EQ(engine.GetEffect(), nullptr) << stop;
        scene->OnConfigChanged(0);
        EXPECT_EQ(engine.GetContext()->effMethod, stop);
    }
}

TEST_F(SceneGameEffectTest, FadeoutAndEndWithNothingRunningLogNothing) {
    archive.Add("test.sc", ".effect fadeout\n.effect end\n.message 1 * * Hi.\n");
    std::vector<std::string> logged;
    const auto effects = adjustEnvironment;
    adjustEnvironment = [&](EngineEnvironment& env) {
        effects(env);
        env.log = [&](const std::string& line) { logged.push_back(line); };
    };
    auto scene = MakeScene("test.sc");
    ASSERT_TRUE(scene->Start());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(scene->Update());
        clock.OnTick();
    }
    EXPECT_EQ(scene->GetEngine()->GetEffect(), nullptr);
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
}

}  // namespace
}  // namespace vosk
