// The game scene over the test's own engine environment: starting the story, where the end of
// the script leads, the window's commands, the finder counter, the save-file names, and the
// screen effect around captures, system panels and accepted settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/layers/LayerEntry.h"
#include "script/engine/SceneGame.h"
#include "stage/effects/SECutin.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/support/TempDir.h"
#include "ui/SaveThumbnail.h"

namespace vosk {
namespace {

// A scene that only tells which menu it stands for.
class MenuStandIn : public Scene {
  public:
    explicit MenuStandIn(SceneKind kind) : kind(kind) {}
    SceneKind kind;
};

class SceneGameTest : public test::EngineFixture {
  protected:
    std::unique_ptr<SceneGame> MakeScene(const std::string& startScript) {
        reader = archive.Open();
        EXPECT_NE(reader, nullptr);
        const ScriptPoolSetup setup = archive.Setup(reader);
        EngineEnvironment env;
        env.layers = &layers;
        env.clock = &clock;
        env.parameters = &parameters;
        env.systemStore = &system;
        env.gameStore = &game;
        env.scripts = reader;
        env.scriptKey = setup.scriptKey;
        env.saveFolder = "/saves/";
        env.errorBox = [this](const std::string& text) { errors.push_back(text); };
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
    SceneKind PendingKind() const {
        const auto* menu = dynamic_cast<const MenuStandIn*>(pending.get());
        return menu ? menu->kind : static_cast<SceneKind>(-1);
    }

    std::unique_ptr<Scene> pending;
    std::string startScript_;
};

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
