// The game scene over the test's own engine environment: starting the story, where the end of
// the script leads, the window's commands, the finder counter and the save-file names.
#include <gtest/gtest.h>

#include <vector>

#include "script/engine/SceneGame.h"
#include "tests/script/EngineFixture.h"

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

}  // namespace
}  // namespace vosk
