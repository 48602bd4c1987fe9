#pragma once
// Shared pieces of the menu-scene tests: archives of pictures (and other entries) written by the
// test and installed as the picture readers of their slots, and an environment that records what
// a menu asks of the program (scenes made, the pending slot, messages shown).
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "core/Blowfish.h"
#include "core/Variable.h"
#include "core/ZArchiveFileReader3.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngWriter.h"
#include "shell/Scene.h"
#include "support/TempDir.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/paz/PazWriter.h"
#include "ui/MenuSceneEnvironment.h"

namespace vosk::uitest {

// A picture of one colour (0xAARRGGBB), as PNG bytes.
inline std::vector<u8> SolidPng(const test::TempDir& dir, i32 width, i32 height, u32 argb) {
    ImageSurface picture;
    MakeSolid(picture, width, height, argb);
    const std::string path = dir / "solid.png";
    EXPECT_TRUE(SaveSurfacePng(&picture, path));
    return dir.Read("solid.png");
}

// Equal up to the rounding of a blend, one step per channel.
inline bool NearColour(u32 a, u32 b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

inline std::vector<u8> TextBytes(const std::string& text) {
    return std::vector<u8>(text.begin(), text.end());
}

// Archives of the picture slots, each written whole and installed; taken out again at the end.
class TestArchives {
  public:
    using Entries = std::map<std::string, std::vector<u8>>;

    explicit TestArchives(const test::TempDir& dir) : dir_(dir), keys_(ArchiveKeys::Defaults()) {
        SetPictureKey(keys_.dataKeys[kPictureDataKey]);
    }
    ~TestArchives() {
        for (const auto& [slot, reader] : slots_) SetPictureArchiveReader(slot, nullptr);
        SetPictureKey("");
    }
    TestArchives(const TestArchives&) = delete;
    TestArchives& operator=(const TestArchives&) = delete;

    void Write(int slot, const Entries& entries) {
        Slot& s = slots_[slot];
        paz::PazWriter writer(paz::LayoutForKind(slot, 0, keys_));
        for (const auto& [name, data] : entries) {
            paz::EntryOptions options;
            options.dataKey = paz::DataKeyForEntry(slot, name, keys_);
            writer.Add(name, data, options);
        }
        writer.Add("readme.txt", std::vector<u8>{'x'});
        const std::string path = dir_ / ("slot" + std::to_string(slot));
        ASSERT_TRUE(writer.Write(path));
        // Keyed as the program's archive set keys the slot.
        const int row = ArchiveKeyRow(slot);
        s.indexKey.SetKey(keys_.indexKeys[row].data(), kArchiveKeyLength);
        s.entryKey.SetKey(keys_.entryKeys[row].data(), kArchiveKeyLength);
        s.reader = std::make_unique<ZArchiveFileReader3>();
        s.reader->SetIndexKey(&s.indexKey);
        if (ArchiveKindHasByteTables(slot))
            s.reader->CreateByteTables();
        else
            s.reader->SetEntryKey(&s.entryKey);
        s.reader->SetStreamKey(keys_.dataKeys[kArchiveDataKey]);
        ASSERT_TRUE(s.reader->Open(path.c_str()));
        SetPictureArchiveReader(slot, s.reader.get());
    }

  private:
    struct Slot {
        BlowfishEncryptionKey indexKey;
        BlowfishEncryptionKey entryKey;
        std::unique_ptr<ZArchiveFileReader3> reader;
    };
    const test::TempDir& dir_;
    ArchiveKeys keys_;
    std::map<int, Slot> slots_;
};

// A scene that only says which menu entry made it.
class TargetScene : public Scene {
  public:
    explicit TargetScene(MenuTarget target) : target(target) {}
    MenuTarget target;
};

// What a menu asks of the program, recorded; every target has a scene.
struct MenuRecorder {
    MenuRecorder() { layers.SetDirtyList(&dirty); }

    MenuSceneEnvironment Env() {
        MenuSceneEnvironment env;
        env.layers = &layers;
        env.fadeTicks = &ticks;
        env.systemVariables = &system;
        env.startScriptName = &startScript;
        env.hasPendingScene = [this] { return pending != nullptr; };
        env.setPendingScene = [this](std::unique_ptr<Scene> scene) {
            if (pending || !scene) return false;
            pending = std::move(scene);
            return true;
        };
        env.makeScene = [this](MenuTarget target) -> std::unique_ptr<Scene> {
            asked.push_back(target);
            return std::make_unique<TargetScene>(target);
        };
        env.showMessage = [this](u32 id) { messages.push_back(id); };
        env.markNotInstalled = [this] { ++markedNotInstalled; };
        return env;
    }
    // The target of the pending scene, when a menu entry made it.
    bool PendingIs(MenuTarget target) const {
        const auto* scene = dynamic_cast<const TargetScene*>(pending.get());
        return scene && scene->target == target;
    }

    CLayerManager layers;
    DirtyRectList dirty;
    std::atomic<u32> ticks{0};
    Variable system;
    std::string startScript;
    std::unique_ptr<Scene> pending;
    std::vector<MenuTarget> asked;
    std::vector<u32> messages;
    int markedNotInstalled = 0;  // the program ends as a game not installed whole
};

// Clicks at the point: move, press, release.
template <class SceneT>
void ClickAt(SceneT& scene, i32 x, i32 y) {
    scene.OnMouse(x, y, 0, 1);
    scene.OnMouse(x, y, 1, 0);
    scene.OnMouse(x, y, 0, 0);
}

// The opening fade run to its end.
template <class SceneT>
bool OpenScene(SceneT& scene, std::atomic<u32>& ticks) {
    if (scene.Start()) return false;
    ticks = 26;
    return scene.Start();
}

}  // namespace vosk::uitest
