/*
 * Starts, steps and ends the view's scrolls, shakes and layer rotations by handing them to
 * movement_ and writing the results back into the engine and its save context. Each Start call
 * passes movement_ the current view offsets. It then stores in the context the place the scroll
 * will come to rest, so a save made mid-scroll brings back where the scroll ends. Each
 * StepMovement call gathers input, lets movement_ move a copy of the view, stores that copy back
 * into bgX_, bgY_, fgX_ and fgY_, and draws the outcome. EndScroll, FinishScroll and
 * EndMovementAtOnce stop a movement early.
 */
#include <cstdlib>

#include "graphics/layers/CLayerManager.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/SystemParameters.h"
#include "stage/EngineTicks.h"

namespace vosk {
namespace {

// The four speed-based scroll starts log this when they are given speed 0.
constexpr const char* kStandsStill =
    "speed 0 keeps the view where it is until a click, the skip key or .endScroll ends the scroll";

// A line of the log led by the place of the statement running now, so the author finds it.
std::string AtStatement(const ScriptEngine& engine, const std::string& text) {
    const ScriptPool* pool = engine.GetScriptPool();
    // If there is no pool, or no statement at the current position, the text is logged without a
    // place.
    const CommandBase* statement = pool ? pool->GetStatement(engine.GetScriptPosition()) : nullptr;
    return statement ? statement->Where() + ": " + text : text;
}

// The place a save keeps for a scroll of `kind`: the axes it moves, of the picture it moves.
void RecordScrollPlace(ScriptEngineContext& context, i32 kind, Point at) {
    // A vertical scroll records only Y and a horizontal one only X. The foreground scroll records
    // both foreground axes. Every other kind, such as kScroll or kScrollAcc, records both
    // background axes.
    switch (kind) {
        case StageMovement::kVScroll:
            context.stageBGY = at.y;
            break;
        case StageMovement::kHScroll:
            context.stageBGX = at.x;
            break;
        case StageMovement::kScrollFG:
            context.stageFGX = at.x;
            context.stageFGY = at.y;
            break;
        default:
            context.stageBGX = at.x;
            context.stageBGY = at.y;
            break;
    }
}

}  // namespace

// Copies all four offsets. StepMovement calls this after movement_->Step has rewritten its copy of
// the view.
void ScriptEngine::StoreView(const ViewOffsets& view) {
    bgX_ = view.bgX;
    bgY_ = view.bgY;
    fgX_ = view.fgX;
    fgY_ = view.fgY;
}

// A save made while a scroll runs keeps the place the scroll brings the view to by itself; a
// scroll that stands still keeps the view where it is, as the screen shows it.
void ScriptEngine::StartVScroll(i32 targetY, i32 speed) {
    if (speed == 0) Log(AtStatement(*this, kStandsStill));
    movement_->StartVScroll(GetViewOffsets(), targetY, speed);
    // RestingPlace is read only after the start, so it belongs to the scroll just set up.
    RecordScrollPlace(*context_, StageMovement::kVScroll, movement_->RestingPlace());
}

void ScriptEngine::StartHScroll(i32 targetX, i32 speed) {
    if (speed == 0) Log(AtStatement(*this, kStandsStill));
    movement_->StartHScroll(GetViewOffsets(), targetX, speed);
    RecordScrollPlace(*context_, StageMovement::kHScroll, movement_->RestingPlace());
}

void ScriptEngine::StartScroll(i32 targetX, i32 targetY, i32 speed, bool skippable) {
    if (speed == 0) Log(AtStatement(*this, kStandsStill));
    movement_->StartScroll(GetViewOffsets(), targetX, targetY, speed, skippable);
    RecordScrollPlace(*context_, StageMovement::kScroll, movement_->RestingPlace());
}

void ScriptEngine::StartScrollFG(i32 targetX, i32 targetY, i32 speed) {
    if (speed == 0) Log(AtStatement(*this, kStandsStill));
    movement_->StartScrollFG(GetViewOffsets(), targetX, targetY, speed);
    RecordScrollPlace(*context_, StageMovement::kScrollFG, movement_->RestingPlace());
}

void ScriptEngine::StartScrollAcc(i32 targetX, i32 targetY, i32 duration, bool skippable) {
    if (duration == 0) Log(AtStatement(*this, "duration 0 takes the view to the target at once"));
    movement_->StartScrollAcc(GetViewOffsets(), targetX, targetY, duration, skippable);
    RecordScrollPlace(*context_, StageMovement::kScrollAcc, movement_->RestingPlace());
}

void ScriptEngine::StartWScroll(i32 period, i32 speed) {
    if (speed == 0 || period == 0)
        Log(AtStatement(*this, "a wide scroll with speed or period 0 ends at once"));
    // The view swings up and down through the picture's extra height and comes to rest at its
    // middle, which a save made meanwhile keeps.
    const ImageSurface* picture = StagePictureIfAny();
    // The subtraction is done in i64 and is 0 without a ready picture. For a picture 720 high on a
    // screen 480 high, extra is 240 and the amplitude is 120.
    const i64 extra = picture ? static_cast<i64>(picture->GetHeight()) - kScreenHeight : 0;
    // abs keeps the amplitude non-negative when the picture is shorter than the screen: 400
    // against 480 gives -80, so the amplitude is 40.
    const i32 amplitude = static_cast<i32>(std::abs(extra / 2));
    movement_->StartWScroll(GetViewOffsets(), period, speed, amplitude);
    // X is saved as the view stands, since this scroll records only the vertical middle.
    context_->stageBGX = bgX_;
    context_->stageBGY = amplitude;
}

const ImageSurface* ScriptEngine::StagePictureIfAny() const {
    // Returns null when there is no stage or its picture is not loaded, so callers treat both
    // cases as having no picture.
    return stage_ && stage_->StagePicture().IsReady() ? &stage_->StagePicture() : nullptr;
}

void ScriptEngine::EndMovementAtOnce() {
    // Clears the rotations as well as the scroll or shake. SetStage calls this before it builds
    // the next stage.
    movement_->ResetRotations();
    movement_->Stop();
}

void ScriptEngine::EndScroll(bool wait) {
    // With nothing running this does nothing. Otherwise the movement is made skippable, and then
    // the script either waits in kStateScrollEnd or asks the movement to finish.
    if (!movement_->IsRunning()) return;
    movement_->SetSkippable(true);
    if (wait) {
        state_ = kStateScrollEnd;
    } else {
        movement_->RequestFinish();
    }
}

void ScriptEngine::FinishScroll() {
    // This has the same effect as EndScroll(false), with the two steps in the other order.
    if (!movement_->IsRunning()) return;
    movement_->RequestFinish();
    movement_->SetSkippable(true);
}

void ScriptEngine::StartShake(const std::string& kindText, i32 amplitude, i32 count) {
    // With screen effects turned off in the settings, no shake starts and nothing is logged.
    if (!Flag(&SystemParameters::GetScreenEffect, true)) return;
    if (amplitude == 0)
        Log(AtStatement(*this, "amplitude 0 holds the screen still for the shake's time"));
    movement_->StartShake(kindText, amplitude, count);
    gameMenu_.Hide(true);
    // The screen is captured only for kinds that draw a snapshot, and only when there are layers.
    // The capture follows StartShake, so the kind checked is this shake's. DrawSnapshotShake later
    // shows it.
    if (!StageMovement::DrawsSnapshot(movement_->GetKind()) || !env_.layers) return;
    shakeScreen_.Attach(env_.layers, kScreenWidth, kScreenHeight);
    shakeScreen_.Capture();
}

void ScriptEngine::StartRotateBG(Point destination, Point source, double startAngle,
                                 double endAngle, double direction, i32 steps) {
    // Negative step counts are logged as well as 0.
    if (steps <= 0) Log(AtStatement(*this, "duration 0 turns the background at once"));
    movement_->StartRotate(StageMovement::kBackground, destination, source, startAngle, endAngle,
                           direction, steps);
}

void ScriptEngine::StartRotateFG(Point destination, Point source, double startAngle,
                                 double endAngle, double direction, i32 steps) {
    if (steps <= 0) Log(AtStatement(*this, "duration 0 turns the foreground at once"));
    movement_->StartRotate(StageMovement::kForeground, destination, source, startAngle, endAngle,
                           direction, steps);
}

void ScriptEngine::WaitRotateBG() {
    // The script waits only while the rotation is still running; otherwise it goes straight on.
    if (movement_->IsRotating(StageMovement::kBackground)) state_ = kStateRotateBg;
}

void ScriptEngine::WaitRotateFG() {
    if (movement_->IsRotating(StageMovement::kForeground)) state_ = kStateRotateFg;
}

void ScriptEngine::SetRotateBG(double angle, Point destination, Point source) {
    // The angle is drawn at once and then recorded, so a save keeps the set rotation.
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
    // A pending click is cleared only when the outcome says the movement took it.
    input.click = clickPending_;
    input.clickKeepsScrolls = windMode_;
    input.stage = stage_ != nullptr;
    // The skip key is read only while a scroll, a shake or a rotation is running; otherwise it
    // counts as not held.
    input.skipKey = movement_->IsRunning() || movement_->IsRotating(StageMovement::kBackground) ||
                            movement_->IsRotating(StageMovement::kForeground)
                        ? IsSkipKeyHeld()
                        : false;
    // Both draw intervals are 0 when no setting is available.
    input.scrollInterval = Setting(&SystemParameters::GetScrollDrawInterval, 0);
    input.shakeInterval = Setting(&SystemParameters::GetShakeDrawInterval, 0);
    input.devicePresentation = env_.layers && env_.layers->GetPresentMode() == kPresentDevice;
    // The wide scroll goes round the stage picture once per width.
    if (const ImageSurface* picture = StagePictureIfAny())
        input.backgroundWidth = picture->GetWidth();
    ViewOffsets view = GetViewOffsets();
    // The kind is read before Step, so the record below uses the kind this step ran, whatever Step
    // leaves behind.
    const i32 kind = movement_->GetKind();
    const MovementOutcome outcome = movement_->Step(input, view);
    if (outcome.clickTaken) clickPending_ = false;
    StoreView(view);
    // Ended by a click, the skip key or an end request, a scroll that stood still has moved.
    if (StageMovement::ScrollsToTarget(kind) && !movement_->IsRunning())
        RecordScrollPlace(*context_, kind,
                          kind == StageMovement::kScrollFG ? Point{fgX_, fgY_} : Point{bgX_, bgY_});
    // This is drawn after StoreView, because DrawMovement reads bgX_, bgY_, fgX_ and fgY_.
    DrawMovement(outcome);
}

}  // namespace vosk
