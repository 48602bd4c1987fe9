#pragma once
// The timed movements of the stage view: scrolls of the background and the foreground, the
// endless wide scroll, the screen shakes and the two rotations. A start only records the
// movement; Step, once per frame, advances it from the game clock so that it takes the same time
// at any frame rate, and ends it at its target, on the skip key, on an end request or (when the
// movement allows it) on a click. One scroll or shake runs at a time; a new start replaces it.
//
// Main thread only. The clock's counters are read without a lock; the rotation counters are
// written under the clock's own lock.
#include <functional>
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

class EngineTicks;

// Where the stage is drawn from: the background and foreground view offsets.
struct ViewOffsets {
    i32 bgX = 0, bgY = 0, fgX = 0, fgY = 0;
};

// One rotation of the background or foreground picture; angles in radians.
struct RotationTrack {
    bool enabled = false;
    Point destination{};
    Point source{};
    double startAngle = 0.0;
    double endAngle = 0.0;
    double direction = 1.0;
    double step = 0.0;  // per clock tick
    i32 steps = 0;      // duration in clock ticks
};

// What a step needs to know of the frame.
struct MovementInput {
    bool click = false;    // a click waits to be taken
    bool skipKey = false;  // the skip key is held
    // The scrolls to a target go on through a click (the story's "Wind" variable asks for it);
    // the shakes and the wide scroll still end on one.
    bool clickKeepsScrolls = false;
    // Without a stage the rotations have nothing to turn: they switch themselves off.
    bool stage = true;
    i32 scrollInterval = 0;
    i32 shakeInterval = 0;
    // Frames go out through the device, which keeps pace with the display: the sideways, the
    // two-axis, the foreground and the accelerated scrolls then step every frame.
    bool devicePresentation = false;
    i32 backgroundWidth = 0;  // of the background picture, 0 without one
};

// What a step did.
struct MovementOutcome {
    bool clickTaken = false;
    bool backgroundMoved = false;
    bool foregroundMoved = false;
    bool wrapped = false;  // the background is drawn with horizontal wrap-around
    bool shakeDrawn = false;
    bool stageShaken = false;  // the stage shake ran: it moves the stage picture itself
};

class StageMovement {
  public:
    enum Kind : i32 {
        kNone = 0,
        kVScroll = 1,
        kHScroll = 2,
        kScroll = 3,
        kWScroll = 4,
        kShakeZoom = 5,
        kShakeVertical = 6,
        kShakeHorizontal = 7,
        kShakeRandom = 8,
        kShakeRotate = 9,
        kShakeTilt = 10,
        kScrollFG = 11,
        kScrollAcc = 12,
        kShakeStage = 13,
    };
    enum Layer : int { kBackground = 0, kForeground = 1 };

    // `random` draws the shakes' steps (rand() when empty).
    explicit StageMovement(EngineTicks* ticks, std::function<int()> random = {});

    void StartVScroll(const ViewOffsets& view, i32 targetY, i32 speed);
    void StartHScroll(const ViewOffsets& view, i32 targetX, i32 speed);
    void StartScroll(const ViewOffsets& view, i32 targetX, i32 targetY, i32 speed, bool skippable);
    void StartScrollFG(const ViewOffsets& view, i32 targetX, i32 targetY, i32 speed);
    // A negative duration starts fast and slows down; a positive one speeds up.
    void StartScrollAcc(const ViewOffsets& view, i32 targetX, i32 targetY, i32 duration,
                        bool skippable);
    void StartWScroll(const ViewOffsets& view, i32 period, i32 speed, i32 amplitude);
    // The first letter picks the shake: H, V, Z, O, T; any other a random shake of the screen
    // (count >= 1) or of the stage (count <= 0). `count` is the duration in ticks.
    void StartShake(const std::string& kindText, i32 amplitude, i32 count);
    // The running scroll or shake ends at its target at the next step.
    void RequestFinish();
    // The running scroll or shake ends now, the view where it is, the shake's offset undone.
    void Stop() {
        End();
        shakeOffset_ = {};
    }
    void SetSkippable(bool on) { skippable_ = on; }

    void StartRotate(Layer layer, Point destination, Point source, double startAngle,
                     double endAngle, double direction, i32 steps);
    // The next step shows the rotation's final angle and ends it.
    void FinishRotate(Layer layer);
    void ResetRotations();
    bool IsRotating(Layer layer) const { return tracks_[layer].enabled; }
    const RotationTrack& Track(Layer layer) const { return tracks_[layer]; }
    // Told every angle a rotation step shows.
    void SetRotationListener(std::function<void(Layer, const RotationTrack&, double)> listener) {
        onRotate_ = std::move(listener);
    }

    MovementOutcome Step(const MovementInput& input, ViewOffsets& view);

    i32 GetKind() const { return kind_; }
    bool IsRunning() const { return kind_ != kNone; }
    // Where the shake shows the screen now, relative to its rest position.
    Point ShakeOffset() const { return shakeOffset_; }
    // Where the running scroll of kinds 1-3, 11 or 12 brings the view by itself: its target, or
    // its start when its speed is 0 (only a click, the skip key or an end request moves it then).
    Point RestingPlace() const;
    // The scrolls that end at a target: one-axis, two-axis, foreground and accelerated.
    static bool ScrollsToTarget(i32 kind) {
        return kind == kVScroll || kind == kHScroll || kind == kScroll || kind == kScrollFG ||
               kind == kScrollAcc;
    }
    // The steps the running shake has drawn.
    i32 ShakeSteps() const { return shakeFrame_; }
    // The turn of the rotating and tilting shakes' last step, in radians.
    double ShakeAngle() const { return shakeAngle_; }
    // The amplitude of the running shake.
    i32 ShakeAmplitude() const { return speed_; }
    // The screen shakes redraw a picture of the whole screen taken at the start; only the stage
    // shake draws the stage itself.
    static bool DrawsSnapshot(i32 kind) {
        return MovesSnapshot(kind) || kind == kShakeZoom || kind == kShakeRotate ||
               kind == kShakeTilt;
    }
    // The sideways, up-and-down and random shakes show that picture moved by ShakeOffset.
    static bool MovesSnapshot(i32 kind) {
        return kind == kShakeHorizontal || kind == kShakeVertical || kind == kShakeRandom;
    }

  private:
    void StartMove(i32 kind, Point start, Point target, bool skippable);
    bool Due(u32 counter, i32 interval) const;
    void End() {
        kind_ = kNone;
        finishRequest_ = false;
    }
    void StepRotations(const MovementInput& input);
    void StepAxis(const MovementInput& input, bool clickEnds, ViewOffsets& view,
                  MovementOutcome& out);
    void StepTwoAxes(const MovementInput& input, bool clickEnds, ViewOffsets& view,
                     MovementOutcome& out);
    void StepWide(const MovementInput& input, ViewOffsets& view, MovementOutcome& out);
    void StepShake(const MovementInput& input, MovementOutcome& out);
    Point TwoAxisPosition(u32 counter, bool& finished) const;
    Point AcceleratedPosition(u32 counter, bool& finished) const;
    Point ShakeStepOffset() const;
    double RandomShakeAngle() const;
    // Sets the tilt's angle from the clock; true when it has reached the amplitude.
    bool StepTilt();
    static void Store(Point position, bool foreground, ViewOffsets& view, MovementOutcome& out);

    EngineTicks* ticks_;
    std::function<int()> random_;
    std::function<void(Layer, const RotationTrack&, double)> onRotate_;
    i32 kind_ = kNone;
    Point start_{};
    Point target_{};
    i32 speed_ = 0;
    i32 accDuration_ = 0;
    i32 wscrollAmplitude_ = 0;
    i32 wscrollPeriod_ = 0;
    bool skippable_ = true;
    bool finishRequest_ = false;
    i64 lastStep_ = -1;
    i32 shakeFrame_ = 0;
    Point shakeOffset_{};
    double shakeAngle_ = 0.0;
    RotationTrack tracks_[2];
};

}  // namespace vosk
