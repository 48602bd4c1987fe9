/*
 * Tests the load scene and the config scene, each of which opens a system panel when started and
 * waits until the panel is closed. Once the panel is gone, the next Update places one scene in the
 * pending slot: the game, if a save was chosen and it loads, and otherwise the title or the append
 * menu. SceneWorld plays the scene machine, holding the open panel, the single pending slot, the
 * game variables and the failures reported. NamedScene records the path it is asked to load and
 * succeeds or fails as configured. Each test runs Start, then optionally LoadGame, then closes the
 * panel by hand, then calls Update.
 */
#include "ui/SceneLoadGame.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/Variable.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

// Takes every input and never finishes on its own, so the only way it closes is a test resetting
// world.panel.
class NullPanel : public SystemPanel {
  public:
    bool OnMouse(int, int, int, int) override { return true; }
    bool OnRightClick() override { return true; }
    bool OnKey(int, i64) override { return true; }
    void Update() override {}
    bool IsFinished() override { return false; }
    void OnNotify(int) override {}
};

// Its type name tells the tests which scene was made; LoadGame records the path and returns the
// configured result, and LoadError gives a reason only when loading fails.
class NamedScene : public Scene {
  public:
    NamedScene(std::string name, bool loads) : name_(std::move(name)), loads_(loads) {}
    bool LoadGame(const std::string& path) override {
        loaded = path;
        return loads_;
    }
    std::string LoadError() const override { return loads_ ? "" : "its tag is another edition's"; }
    const char* GetTypeName() const override { return name_.c_str(); }
    std::string loaded;

  private:
    std::string name_;
    bool loads_;
};

// A scene machine in miniature: the open panel, the pending scene, and what the menus make.
struct SceneWorld {
    // Every hook captures this, so the world must outlive both the environment and any scene built
    // from it.
    PanelSceneEnvironment Env() {
        PanelSceneEnvironment env;
        env.gameStore = &game;
        env.isPanelOpen = [this] { return panel != nullptr; };
        env.openPanel = [this](std::unique_ptr<SystemPanel> p) {
            int value = 0;
            // Records whether AppendPlaying was non-zero at the moment the panel opened, when
            // GetInt reports 0 for the read, so the value the panel saw can be checked after the
            // scene has put it back.
            appendWhenOpened = game.GetInt("AppendPlaying", value) == 0 && value != 0;
            panel = std::move(p);
            return panel != nullptr;
        };
        env.makeLoadPanel = [] { return std::make_unique<NullPanel>(); };
        env.makeConfigPanel = [] { return std::make_unique<NullPanel>(); };
        env.hasPendingScene = [this] { return pending != nullptr; };
        env.setPendingScene = [this](std::unique_ptr<Scene> s) {
            // Refuses a null scene or a second one while one is still waiting.
            if (pending || !s) return false;
            pending = std::move(s);
            return true;
        };
        // gameLoads decides whether the game scene made here loads the save it is given.
        env.makeGame = [this] { return std::make_unique<NamedScene>("game", gameLoads); };
        // Menus always load; the flag only picks the name that PendingName reports.
        env.makeMenu = [](bool append) {
            return std::make_unique<NamedScene>(append ? "append" : "title", true);
        };
        env.reportFailure = [this](const std::string& text) { failures.push_back(text); };
        return env;
    }
    std::string PendingName() const { return pending ? pending->GetTypeName() : ""; }

    Variable game;
    std::unique_ptr<SystemPanel> panel;
    std::unique_ptr<Scene> pending;
    bool gameLoads = true;
    bool appendWhenOpened = false;
    std::vector<std::string> failures;
};

// Four cases: opened from the title or the append menu, with AppendPlaying unset or set to 1; the
// panel must see it on exactly when opened from the append menu, and afterwards it must exist only
// if it existed before.
TEST(SceneLoadGameTest, ClosingWithoutAChoiceGoesBackWithAppendPlayingAsItWas) {
    struct Case {
        bool fromAppend;
        bool appendBefore;
        const char* menu;
    };
    for (const Case c : {Case{false, false, "title"}, Case{true, false, "append"},
                         Case{false, true, "title"}, Case{true, true, "append"}}) {
        SceneWorld world;
        if (c.appendBefore) world.game.SetInt("AppendPlaying", 1);
        SceneLoadGame scene(c.fromAppend, world.Env());
        EXPECT_TRUE(scene.Start());
        ASSERT_NE(world.panel, nullptr);
        EXPECT_EQ(world.appendWhenOpened, c.fromAppend) << "the panel lists that edition's saves";
        EXPECT_TRUE(scene.Update());
        EXPECT_EQ(world.PendingName(), "") << "nothing while the panel is open";
        // Closing the panel is what lets the next Update set the menu the scene came from.
        world.panel.reset();
        EXPECT_TRUE(scene.Update());
        EXPECT_EQ(world.PendingName(), c.menu);
        EXPECT_EQ(world.game.Exists("AppendPlaying"), c.appendBefore);
    }
}

// LoadGame on the load scene returns true whether or not the game loads; after closing, a loading
// save leaves the game pending with its path, and a failing one leaves the title pending and one
// failure text built from the path and the game's LoadError.
TEST(SceneLoadGameTest, AChosenSaveStartsTheGameOnItAFailedOneGoesBack) {
    for (const bool loads : {true, false}) {
        SceneWorld world;
        world.gameLoads = loads;
        SceneLoadGame scene(false, world.Env());
        EXPECT_TRUE(scene.Start());
        EXPECT_TRUE(scene.LoadGame("/saves/vosk0003.sav"));
        world.panel.reset();
        scene.Update();
        EXPECT_EQ(world.PendingName(), loads ? "game" : "title");
        if (loads) {
            EXPECT_EQ(static_cast<NamedScene&>(*world.pending).loaded, "/saves/vosk0003.sav");
            EXPECT_TRUE(world.failures.empty());
        } else {
            EXPECT_EQ(world.failures,
                      std::vector<std::string>{LoadFailedText("/saves/vosk0003.sav", "its tag is another edition's")})
                << "the title comes back with the reason";
        }
    }
}

// The config scene has no save to choose: it waits on its panel, then leaves the title pending.
TEST(SceneLoadGameTest, ConfigSceneGoesBackToTheTitleOnceItsPanelCloses) {
    SceneWorld world;
    SceneConfig scene(world.Env());
    EXPECT_TRUE(scene.Start());
    ASSERT_NE(world.panel, nullptr);
    scene.Update();
    EXPECT_EQ(world.PendingName(), "");
    world.panel.reset();
    scene.Update();
    EXPECT_EQ(world.PendingName(), "title");
}

}  // namespace
}  // namespace vosk
