#pragma once
// An engine over the test's own layer manager, hand-driven clock, variable stores and a small
// script archive; no scene, no settings (every setting at its default).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/TickClock.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "core/Variable.h"
#include "shell/Parameters.h"
#include "tests/script/ScriptArchive.h"
#include "tests/support/TempDir.h"
#include "ui/GUIManager.h"

namespace vosk::test {

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() : clock(TickClock::Drive::Manual) { clock.Start(); }

    // Adds the scripts first; the engine is built over the written archive.
    void Build() {
        reader = archive.Open();
        ASSERT_NE(reader, nullptr);
        const ScriptPoolSetup setup = archive.Setup(reader);
        EngineEnvironment env;
        env.layers = &layers;
        env.clock = &clock;
        env.parameters = &parameters;
        env.systemStore = &system;
        env.gameStore = &game;
        env.scripts = reader;
        env.scriptKey = setup.scriptKey;
        env.saveFolder = setup.saveFolder;
        env.isKeyDown = [this](int vk) { return vk == kKeyControl && ctrlHeld; };
        env.isForeground = [this] { return foreground; };
        env.currentScene = [this] { return scene; };
        env.ctrlLatched = [this] { return ctrlLatched; };
        env.clearCtrlLatch = [this] { ctrlLatched = false; };
        env.errorBox = [this](const std::string& text) { errors.push_back(text); };
        if (adjustEnvironment) adjustEnvironment(env);
        engine = std::make_unique<ScriptEngine>(env, &gui);
    }
    void Start(const std::string& script) {
        Build();
        ASSERT_TRUE(engine->StartScriptAtLabel(script));
    }
    // `n` units of 10 ms.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) clock.OnTick();
    }
    // Frames with a tick between them until the engine is in `state` (or the limit passes);
    // false when the script ended.
    bool RunUntil(i32 state, int limit = 2000) {
        for (int i = 0; i < limit && engine->GetState() != state; ++i) {
            if (!engine->Update()) return false;
            Tick();
        }
        return engine->GetState() == state;
    }
    void Click() { engine->OnClick(true, 500, 300); }

    ScriptArchive archive;
    FileReader* reader = nullptr;
    CLayerManager layers;
    TickClock clock;
    TempDir settingsFolder;
    // The defaults, from a settings file that does not exist yet.
    Parameters parameters{settingsFolder.path() + "/", DesktopMetrics{}, nullptr};
    Variable system;
    Variable game;
    GUIManager gui;
    bool ctrlHeld = false;
    bool foreground = true;
    Scene* scene = nullptr;  // the current scene, none by default
    bool ctrlLatched = false;
    std::vector<std::string> errors;
    // Changes a test makes to the environment before the engine is built.
    std::function<void(EngineEnvironment&)> adjustEnvironment;
    std::unique_ptr<ScriptEngine> engine;
};

}  // namespace vosk::test
