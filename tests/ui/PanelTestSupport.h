#pragma once
// What the system panel tests share: a panel environment over a layer manager, counter,
// settings, game variables and save folder of the test's own, with "sys" pictures made on the
// spot, scripted answers to the comment and the questions, and a scene that records what the
// panels hand it.
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "shell/Parameters.h"
#include "shell/Scene.h"
#include "shell/SystemPanel.h"
#include "support/TempDir.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PanelFade.h"
#include "ui/SystemMenu.h"
#include "ui/SystemPanelEnvironment.h"

namespace vosk::uitest {

class PanelScene : public Scene {
  public:
    bool SaveGame(const std::string& savePath, const std::string& thumbPath,
                  const std::string& comment, ImageSurface* thumbnail, int) override {
        saves.push_back(savePath + "|" + thumbPath + "|" + comment +
                        (thumbnail ? "|thumbnail" : "|none"));
        return saveWorks;
    }
    bool LoadGame(const std::string& savePath) override {
        loads.push_back(savePath);
        return loadWorks;
    }
    std::string LoadError() const override { return loadWorks ? "" : "its body is cut short"; }
    void OnConfigChanged(int screenMode) override {
        log.push_back("config:" + std::to_string(screenMode));
    }
    void ApplyVolumes() override { log.push_back("volumes"); }

    std::vector<std::string> saves, loads, log;
    bool saveWorks = true;
    bool loadWorks = true;
};

struct PanelWorld {
    PanelWorld() : settings(dir.path() + "/", DesktopMetrics{1920, 1080}, &game) {}

    SystemPanelEnvironment Env() {
        SystemPanelEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
        env.loadPicture = [this](ImageSurface& surface, const std::string& name) {
            const auto it = pictures.find(name);
            if (it == pictures.end()) return false;
            MakeSolid(surface, it->second.width, it->second.height, it->second.argb);
            return true;
        };
        env.parameters = &settings;
        env.gameStore = &game;
        env.saveFolder = dir.path() + "/";
        env.currentScene = [this] { return &scene; };
        env.askComment = [this](const std::string& offered) -> std::optional<std::string> {
            offeredComments.push_back(offered);
            return typedComment;
        };
        env.askYesNo = [this](u32 question) {
            questions.push_back(question);
            return answerYes;
        };
        env.reportFailure = [this](const std::string& text) { failures.push_back(text); };
        env.fontFamilies = [this] { return families; };
        env.fontInUse = [this](const std::string& face) {
            const auto it = standIns.find(face);
            return it == standIns.end() ? std::string() : it->second;
        };
        env.isFullScreen = [this] { return fullScreen; };
        env.setFullScreen = [this](bool on) {
            fullScreen = on;
            ++screenSwitches;
        };
        env.captureMouse = [this](bool on) { captured = on; };
        return env;
    }

    // Runs the fade until the panel is open (or closed, with `open` false).
    void RunFade(SystemPanel& panel, const PanelFade& fade, bool open) {
        for (int i = 0; i < 6 && !panel.IsFinished(); ++i) {
            if (open && fade.acceptsInput()) return;
            panel.Update();
            ticks += 70;
        }
    }

    struct Solid {
        i32 width, height;
        u32 argb;
    };

    test::TempDir dir;
    CLayerManager layers;
    std::atomic<u32> ticks{1000};
    Variable game;
    Parameters settings;
    PanelScene scene;
    std::map<std::string, Solid> pictures;
    std::optional<std::string> typedComment = std::string("typed");
    bool answerYes = true;
    std::vector<std::string> offeredComments, failures;
    std::vector<u32> questions;  // string-table ids
    std::vector<std::string> families;
    // The face the text is drawn with for a face name that is not installed.
    std::map<std::string, std::string> standIns;
    bool fullScreen = false;
    int screenSwitches = 0;
    bool captured = false;
};

// The 0xAARRGGBB value of a pixel.
inline u32 PixelAt(const ImageSurface& surface, i32 x, i32 y) {
    const u8* p = surface.PixelAddress(x, y);
    return p ? u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24 : 0;
}

// Alpha blending an opaque picture leaves each channel within a step or two of it.
inline bool ColourNear(u32 a, u32 b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 2 || d < -2) return false;
    }
    return true;
}

}  // namespace vosk::uitest
