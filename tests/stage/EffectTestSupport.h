#pragma once
// The screen effect tests' rig: an effect layer in its own compositor, pictures made in memory
// (the small, medium and large flakes are 2, 4 and 6 pixels wide, so the picture drawn tells the
// size), sounds that only record what they were asked, and a seeded generator.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CrtRandom.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"
#include "tests/stage/EffectLayerRig.h"

namespace vosk::efftest {

// What the effects did with their sounds: "name play <volume>" and "name volume <volume>".
struct SoundLog {
    std::vector<std::string> lines;
    i32 Plays() const {
        i32 plays = 0;
        for (const std::string& line : lines) plays += line.find(" play ") != std::string::npos;
        return plays;
    }
};

class FakeSound : public EffectSound {
  public:
    FakeSound(std::string name, SoundLog* log) : name_(std::move(name)), log_(log) {}
    void Play(i32 percent) override {
        log_->lines.push_back(name_ + " play " + std::to_string(percent));
    }
    void SetVolume(i32 percent) override {
        log_->lines.push_back(name_ + " volume " + std::to_string(percent));
    }

  private:
    std::string name_;
    SoundLog* log_;
};

struct EffectRig : EffectLayerRig {
    explicit EffectRig(u32 seed = 7) : random(seed) {
        LendTo(services);
        services.random = &random;
        services.log = [this](const std::string& line) { logged.push_back(line); };
        services.loadSound = [this](const std::string& name, EffectSoundSource) {
            std::unique_ptr<EffectSound> sound;
            if (sounds.count(name)) sound = std::make_unique<FakeSound>(name, &soundLog);
            return sound;
        };
        services.soundMuted = [this] { return muted; };
        services.soundVolume = [] { return 80; };
        services.loadBackground = [this](ImageSurface* surface, const std::string& name) {
            const auto found = backgrounds.find(name);
            if (found == backgrounds.end()) return false;
            return surface->CopyFrom(found->second.get());
        };
        services.markSeen = [this](const std::string& name) { seen.push_back(name); };
        services.loadPicture = [this](ImageSurface* surface, const std::string& name, bool) {
            const auto found = sizes.find(name);
            if (found == sizes.end()) return false;
            const i32 side = found->second;
            EXPECT_TRUE(surface->Create(side, side, 32));
            for (i32 y = 0; y < side; ++y)
                for (i32 x = 0; x < side; ++x)
                    *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) = 0xFF000000u | side;
            return true;
        };
    }
    std::unique_ptr<ScreenEffect> Make(const EffectRequest& request) {
        return MakeScreenEffect(request, services);
    }
    // Steps the effect once per tick from tick 1, emptying the dirty list as a composition would.
    void Run(ScreenEffect& effect, u32 from, u32 to) {
        for (u32 now = from; now <= to; ++now) {
            effect.Update(now);
            dirty.Clear();
        }
    }
    ImageSurface* Drawn() const { return layer.GetDrawSurface(); }

    CrtRandom random;
    EffectServices services;
    std::vector<std::string> logged;
    std::map<std::string, std::unique_ptr<ImageSurface>> backgrounds;
    std::map<std::string, bool> sounds = {{"crossing.wav", true}};
    SoundLog soundLog;
    bool muted = false;
    std::vector<std::string> seen;
    std::map<std::string, i32> sizes = {{"snowS.png", 2},  {"snowM.png", 4},  {"snowL.png", 6},
                                        {"flakeS.png", 2}, {"flakeM.png", 4}, {"flakeL.png", 6}};
};

inline bool SamePixels(const ImageSurface& a, const ImageSurface& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (i32 y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.PixelAddress(0, y), b.PixelAddress(0, y),
                        static_cast<size_t>(a.GetWidth()) * 4) != 0)
            return false;
    return true;
}

}  // namespace vosk::efftest
