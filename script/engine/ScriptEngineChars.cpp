// The engine's character layers: made on first use, their animators kept in the stage record
// the engine chooses, their motion pictures played as the settings say, their animated parts
// composed once a frame.
#include "script/engine/ScriptEngine.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"

namespace vosk {

CCharLayerManager* ScriptEngine::GetCharLayerManager() {
    if (charLayers_) return charLayers_.get();
    charLayers_ = std::make_unique<CCharLayerManager>(env_.layers);
    // A stage being built takes the animators of the layers loaded meanwhile.
    charLayers_->SetStageSource([this] { return nextStage_ ? nextStage_.get() : stage_.get(); });
    charLayers_->SetPlaybackSource([this] {
        MotionPlayback playback;
        playback.animation = Flag(&SystemParameters::GetAnimation, true);
        const i32 interval = env_.parameters ? env_.parameters->GetEffectDrawInterval() : 1;
        playback.stepInterval = interval > 0 ? static_cast<u32>(interval) : 1u;
        return playback;
    });
    charLayers_->SetMoveTimingSource(
        [this] { return Flag(&SystemParameters::GetScreenEffect, true); });
    return charLayers_.get();
}

void ScriptEngine::ApplyAnimationSetting() {
    const bool on = Flag(&SystemParameters::GetAnimation, true);
    // Only a change: playing again restarts a motion picture that had ended.
    if (on == animationOn_) return;
    animationOn_ = on;
    if (charLayers_) charLayers_->UpdateMotions();
}

void ScriptEngine::ComposeCharacterLayers() {
    if (charLayers_) charLayers_->ComposeAll();
}

}  // namespace vosk
