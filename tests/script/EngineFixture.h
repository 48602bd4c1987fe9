#pragma once
// An engine over the test's own layer manager, hand-driven clock, variable stores and a small
// script archive; no scene, no settings (every setting at its default).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/NameSet.h"
#include "core/TickClock.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/Parameters.h"
#include "stage/EngineTicks.h"
#include "support/TempDir.h"
#include "tests/script/ScriptArchive.h"
#include "ui/GUIManager.h"

namespace vosk::test {

// The stage layer blends its pictures, which may take a step off a channel.
inline ::testing::AssertionResult PixelNear(u32 shown, u32 expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d =
            static_cast<int>(shown >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF);
        if (d > 1 || d < -1)
            return ::testing::AssertionFailure()
                   << std::hex << shown << " where " << expected << " was expected";
    }
    return ::testing::AssertionSuccess();
}

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture() : clock(TickClock::Drive::Manual) {
        clock.Start();
        seenSet.SetLowerCase(true);
    }

    // Adds the scripts first; the engine is built over the written archive.
    void Build() {
        reader = archive.Open();
        ASSERT_NE(reader, nullptr);
        const ScriptPoolSetup setup = archive.Setup(reader);
        EngineEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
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
        env.addSeenPicture = [this](const std::string& name) {
            seenPictures.push_back(name);
            seenSet.AddFileName(name);
        };
        env.addSeenName = [this](const std::string& name) {
            seenPictures.push_back(name);
            seenSet.Add(name);
        };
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
    EngineTicks ticks{clock};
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
    // The pictures recorded as seen, in order, and the set they make as the program keeps it
    // (lower-cased).
    std::vector<std::string> seenPictures;
    NameSet seenSet;
    std::unique_ptr<ScriptEngine> engine;
};

}  // namespace vosk::test
