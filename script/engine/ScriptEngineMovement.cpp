#include <cstdlib>

#include "stage/EngineTicks.h"
#include "script/engine/ScriptEngine.h"
#include "shell/SystemParameters.h"

namespace vosk {

void ScriptEngine::StoreView(const ViewOffsets& view) {
    bgX_ = view.bgX;
    bgY_ = view.bgY;
    fgX_ = view.fgX;
    fgY_ = view.fgY;
}

void ScriptEngine::StartVScroll(i32 targetY, i32 speed) {
    if (speed == 0) Log("scroll: speed 0 ends the vertical scroll at once");
    movement_->StartVScroll(GetViewOffsets(), targetY, speed);
    context_->stageBGY = targetY;
}

void ScriptEngine::StartHScroll(i32 targetX, i32 speed) {
    if (speed == 0) Log("scroll: speed 0 ends the horizontal scroll at once");
    movement_->StartHScroll(GetViewOffsets(), targetX, speed);
    context_->stageBGX = targetX;
}

void ScriptEngine::StartScroll(i32 targetX, i32 targetY, i32 speed, bool skippable) {
    if (speed == 0) Log("scroll: speed 0 ends the scroll at once");
    movement_->StartScroll(GetViewOffsets(), targetX, targetY, speed, skippable);
    context_->stageBGX = targetX;
    context_->stageBGY = targetY;
}

void ScriptEngine::StartScrollFG(i32 targetX, i32 targetY, i32 speed) {
    if (speed == 0) Log("scroll: speed 0 ends the foreground scroll at once");
    movement_->StartScrollFG(GetViewOffsets(), targetX, targetY, speed);
    context_->stageFGX = targetX;
    context_->stageFGY = targetY;
}

void ScriptEngine::StartScrollAcc(i32 targetX, i32 targetY, i32 duration, bool skippable) {
    if (duration == 0) Log("scroll: duration 0 ends the accelerated scroll at once");
    movement_->StartScrollAcc(GetViewOffsets(), targetX, targetY, duration, skippable);
    context_->stageBGX = targetX;
    context_->stageBGY = targetY;
}

void ScriptEngine::StartWScroll(i32 period, i32 speed) {
    if (speed == 0 || period == 0) Log("scroll: a wide scroll with speed or period 0 ends at once");
    // The view swings up and down through the picture's extra height and comes to rest at its
    // middle, which a save made meanwhile keeps.
    const ImageSurface* picture = StagePictureIfAny();
    const i64 extra = picture ? static_cast<i64>(picture->GetHeight()) - kScreenHeight : 0;
    const i32 amplitude = static_cast<i32>(std::abs(extra / 2));
    movement_->StartWScroll(GetViewOffsets(), period, speed, amplitude);
    context_->stageBGX = bgX_;
    context_->stageBGY = amplitude;
}

const ImageSurface* ScriptEngine::StagePictureIfAny() const {
    return stage_ && stage_->StagePicture().IsReady() ? &stage_->StagePicture() : nullptr;
}

void ScriptEngine::EndMovementAtOnce() {
    movement_->ResetRotations();
    movement_->Stop();
}

void ScriptEngine::EndScroll(bool wait) {
    if (!movement_->IsRunning()) return;
    movement_->SetSkippable(true);
    if (wait) {
        state_ = kStateScrollEnd;
    } else {
        movement_->RequestFinish();
    }
}

void ScriptEngine::FinishScroll() {
    if (!movement_->IsRunning()) return;
    movement_->RequestFinish();
    movement_->SetSkippable(true);
}

void ScriptEngine::StartShake(const std::string& kindText, i32 amplitude, i32 count) {
    if (!Flag(&SystemParameters::GetScreenEffect, true)) return;
    if (amplitude == 0) Log("shake: amplitude 0 ends the shake at once");
    movement_->StartShake(kindText, amplitude, count);
    gameMenu_.Hide(true);
    if (!StageMovement::DrawsSnapshot(movement_->GetKind()) || !env_.layers) return;
    shakeScreen_.Attach(env_.layers, kScreenWidth, kScreenHeight);
    shakeScreen_.Capture();
}

void ScriptEngine::StartRotateBG(Point destination, Point source, double startAngle,
                                 double endAngle, double direction, i32 steps) {
    if (steps <= 0) Log("rotation: duration 0 turns the background at once");
    movement_->StartRotate(StageMovement::kBackground, destination, source, startAngle, endAngle,
                           direction, steps);
}

void ScriptEngine::StartRotateFG(Point destination, Point source, double startAngle,
                                 double endAngle, double direction, i32 steps) {
    if (steps <= 0) Log("rotation: duration 0 turns the foreground at once");
    movement_->StartRotate(StageMovement::kForeground, destination, source, startAngle, endAngle,
                           direction, steps);
}

void ScriptEngine::WaitRotateBG() {
    if (movement_->IsRotating(StageMovement::kBackground)) state_ = kStateRotateBg;
}

void ScriptEngine::WaitRotateFG() {
    if (movement_->IsRotating(StageMovement::kForeground)) state_ = kStateRotateFg;
}

void ScriptEngine::SetRotateBG(double angle, Point destination, Point source) {
    DrawRotation(StageMovement::kBackground, {true, destination, source}, angle);
    RecordRotation(StageMovement::kBackground, angle, destination, source);
}

void ScriptEngine::SetRotateFG(double angle, Point destination, Point source) {
    DrawRotation(StageMovement::kForeground, {true, destination, source}, angle);
    RecordRotation(StageMovement::kForeground, angle, destination, source);
}

void ScriptEngine::RecordRotation(StageMovement::Layer layer, double angle, Point destination,
                                  Point source) {
    const ContextPoint dest{destination.x, destination.y};
    const ContextPoint from{source.x, source.y};
    if (layer == StageMovement::kBackground) {
        context_->SetRotationBG(&dest, &from, angle);
    } else {
        context_->SetRotationFG(&dest, &from, angle);
    }
}

void ScriptEngine::StepMovement() {
    MovementInput input;
    input.click = clickPending_ && !windMode_;
    input.skipKey = movement_->IsRunning() || movement_->IsRotating(StageMovement::kBackground) ||
                            movement_->IsRotating(StageMovement::kForeground)
                        ? IsSkipKeyHeld()
                        : false;
    input.scrollInterval = Setting(&SystemParameters::GetScrollDrawInterval, 0);
    input.shakeInterval = Setting(&SystemParameters::GetShakeDrawInterval, 0);
    // The wide scroll goes round the stage picture once per width.
    if (const ImageSurface* picture = StagePictureIfAny())
        input.backgroundWidth = picture->GetWidth();
    ViewOffsets view = GetViewOffsets();
    const MovementOutcome outcome = movement_->Step(input, view);
    if (outcome.clickTaken) clickPending_ = false;
    StoreView(view);
    DrawMovement(outcome);
}

}  // namespace vosk
