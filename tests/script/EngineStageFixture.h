#pragma once
// An engine whose stage the test composes itself: the layers report to the test's dirty list and
// a frame is the whole screen composed afresh. The pictures are read without a key.
#include <vector>

#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/ScreenTransition.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"

namespace vosk::test {

// Every pixel tells where it is (red: x, green: y, both low bytes) and which picture it is (blue).
inline u32 PatternPixel(u32 x, u32 y, u32 tag) {
    return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | tag;
}
// A picture of pattern pixels whose `clearAbove` top rows are transparent.
inline std::vector<u8> PatternPng(u32 width, u32 height, u32 tag, u32 clearAbove = 0) {
    return picturetest::EncodeRgbaPng(width, height, [=](u32 x, u32 y) {
        const u32 pixel = PatternPixel(x, y, tag);
        return y < clearAbove ? pixel & 0xFFFFFFu : pixel;
    });
}

class EngineStageFixture : public EngineFixture {
  protected:
    EngineStageFixture() {
        SetPictureKey("");
        layers.SetDirtyList(&dirty);
    }
    // The frame as the screen shows it now.
    const ImageSurface& Compose() {
        dirty.MarkFullScreenDirty();
        layers.ComposeFrame(&screen, true, false, false);
        return screen;
    }
    // Frames with a tick between them; the script must still run.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(engine->Update());
            Tick();
        }
    }

    // Each transition the engine starts runs between `from` and `to`, the two pictures the test
    // keeps, onto `shown`, on the test's clock.
    void BindTransitions(EngineEnvironment& env, ImageSurface* shown) {
        env.bindTransition = [this, shown](ScreenTransition& transition) {
            transition.SetPictures(&from, &to, shown);
            TransitionHost host;
            host.ticks = [this] { return ticks.transitionTicks.load(); };
            host.invalidateAll = [this] { layers.InvalidateAll(); };
            transition.SetHost(std::move(host));
        };
    }

    DirtyRectList dirty;
    ImageSurface screen{ScriptEngine::kScreenWidth, ScriptEngine::kScreenHeight, 32};
    ImageSurface from{ScriptEngine::kScreenWidth, ScriptEngine::kScreenHeight, 32};
    ImageSurface to{ScriptEngine::kScreenWidth, ScriptEngine::kScreenHeight, 32};
};

// The screen effects draw on an effect layer listed above the stage, as the program lists it:
// blended, unless an effect covering the screen asks for a copy.
class EngineEffectFixture : public EngineStageFixture {
  protected:
    EngineEffectFixture() {
        effectLayer.priority = 930000;
        effectLayer.visible = true;
        effectLayer.scaled = true;
        layers.AddLayer(&effectLayer);
    }
    // Hands the layers and the effect layer to the engine's effects.
    void LendEffectLayer(EngineEnvironment& env) {
        env.effects.layers = &layers;
        env.effects.effectLayer = &effectLayer;
    }
    // Lends the effect layer to every engine the test makes, with the effects reading their
    // pictures from the given archive.
    void LendEffectLayerWithPicturesFrom(ArchiveKind archive) {
        adjustEnvironment = [this, archive](EngineEnvironment& env) {
            LendEffectLayer(env);
            env.effects.loadBackground = [archive](ImageSurface* picture, const std::string& name) {
                return LoadPictureFromArchive(picture, archive, name, true);
            };
        };
    }

    LayerEntry effectLayer;
};

}  // namespace vosk::test
