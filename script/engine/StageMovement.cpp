/*
 * Drives the stage's timed movements: vertical, horizontal and two-axis scrolls of the background
 * or foreground view, the accelerated scroll, the endless wide scroll, the screen and stage
 * shakes, and the background and foreground rotations. A Start method records start, target and
 * pace through StartMove, which restarts the effect tick counter. Step is then called each frame;
 * it picks a stepper by kind, writes the new position into the given ViewOffsets, and reports in
 * MovementOutcome what moved, whether a shake frame was drawn and whether the click was taken.
 * Positions come from tick counts, not per-frame sums, so a late frame catches up. Rotations
 * advance only while kind_ is kNone.
 */
#include "script/engine/StageMovement.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "stage/EngineTicks.h"

namespace vosk {
namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180.0;

// The eight moves of the random screen shake and the nine of the stage shake, in units of the
// amplitude.
constexpr Point kScreenShakeMoves[] = {{-1, -1}, {-1, 0}, {1, 1},  {1, 0},
                                       {-1, 1},  {0, 1},  {1, -1}, {0, -1}};
constexpr Point kStageShakeMoves[] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                      {0, 0}, {1, 0},   {-1, 1}, {0, 1}};

i32 Clamp32(i64 value) {
    return static_cast<i32>(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
}

// Equal values count as negative. That sign is only ever multiplied by a zero distance, so it has
// no effect.
int Sign(i32 from, i32 to) {
    return from < to ? 1 : -1;
}

}  // namespace

StageMovement::StageMovement(EngineTicks* ticks, std::function<int()> random)
    : ticks_(ticks), random_(random ? std::move(random) : [] { return std::rand(); }) {}

void StageMovement::StartMove(i32 kind, Point start, Point target, bool skippable) {
    kind_ = kind;
    start_ = start;
    target_ = target;
    skippable_ = skippable;
    finishRequest_ = false;
    // lastStep_ -1 makes the first Step draw at once (see Due). Zeroing effectTicks restarts the
    // position formulas from start_.
    lastStep_ = -1;
    shakeOffset_ = {};
    ticks_->effectTicks = 0;
}

void StageMovement::StartVScroll(const ViewOffsets& view, i32 targetY, i32 speed) {
    speed_ = speed;
    StartMove(kVScroll, {view.bgX, view.bgY}, {view.bgX, targetY}, true);
}

void StageMovement::StartHScroll(const ViewOffsets& view, i32 targetX, i32 speed) {
    speed_ = speed;
    StartMove(kHScroll, {view.bgX, view.bgY}, {targetX, view.bgY}, true);
}

void StageMovement::StartScroll(const ViewOffsets& view, i32 targetX, i32 targetY, i32 speed,
                                bool skippable) {
    speed_ = speed;
    StartMove(kScroll, {view.bgX, view.bgY}, {targetX, targetY}, skippable);
}

void StageMovement::StartScrollFG(const ViewOffsets& view, i32 targetX, i32 targetY, i32 speed) {
    speed_ = speed;
    StartMove(kScrollFG, {view.fgX, view.fgY}, {targetX, targetY}, true);
}

void StageMovement::StartScrollAcc(const ViewOffsets& view, i32 targetX, i32 targetY, i32 duration,
                                   bool skippable) {
    accDuration_ = duration;
    StartMove(kScrollAcc, {view.bgX, view.bgY}, {targetX, targetY}, skippable);
}

void StageMovement::StartWScroll(const ViewOffsets& view, i32 period, i32 speed, i32 amplitude) {
    speed_ = speed;
    wscrollPeriod_ = period;
    wscrollAmplitude_ = amplitude;
    // The wave is kept on y, from 0 with the amplitude as target. The x motion never reaches an
    // end of its own.
    StartMove(kWScroll, {view.bgX, 0}, {view.bgX, amplitude}, true);
}

void StageMovement::StartShake(const std::string& kindText, i32 amplitude, i32 count) {
    const char letter = kindText.empty() ? '\0' : kindText[0];
    // A count of at least 1 picks the random screen shake, otherwise the stage shake; a known
    // first letter overrides either. The countdown takes the absolute count, so "H" with count -5
    // is a horizontal shake counting down from 5.
    i32 kind = count >= 1 ? kShakeRandom : kShakeStage;
    switch (letter) {
        case 'H':
        case 'h':
            kind = kShakeHorizontal;
            break;
        case 'V':
        case 'v':
            kind = kShakeVertical;
            break;
        case 'Z':
        case 'z':
            kind = kShakeZoom;
            break;
        case 'O':
        case 'o':
            kind = kShakeRotate;
            break;
        case 'T':
        case 't':
            kind = kShakeTilt;
            break;
        default:
            break;
    }
    // The amplitude is kept in speed_; the shake steps read it as the move size, the angle limit
    // or the tilt target.
    speed_ = amplitude;
    shakeFrame_ = 0;
    shakeAngle_ = 0.0;
    StartMove(kind, {}, {}, true);
    ticks_->waitCountdown = static_cast<u32>(std::abs(static_cast<i64>(count)));
}

Point StageMovement::RestingPlace() const {
    // This is where a movement rests: a speed-0 scroll never leaves its start. The accelerated
    // scroll is excluded because it does not set speed_.
    return kind_ != kScrollAcc && speed_ == 0 ? start_ : target_;
}

void StageMovement::RequestFinish() {
    // The request is ignored while nothing moves, and StartMove clears it in any case.
    if (kind_ != kNone) finishRequest_ = true;
}

void StageMovement::StartRotate(Layer layer, Point destination, Point source, double startAngle,
                                double endAngle, double direction, i32 steps) {
    RotationTrack& track = tracks_[layer];
    track = {true, destination,       source, startAngle, endAngle, direction < 0 ? -1.0 : 1.0,
             0.0,  std::max(steps, 0)};
    // The turn goes the way the direction says and still ends on the end angle: against the
    // direction it takes the long way round instead of jumping at the last step.
    double sweep = endAngle - startAngle;
    // Worked example: from 0.5 to 0.2 with direction +1 gives a sweep of -0.3, which becomes
    // 2π-0.3, so the turn goes forward the long way.
    if (track.direction < 0 && sweep > 0) sweep -= kFullTurn;
    if (track.direction > 0 && sweep < 0) sweep += kFullTurn;
    // With 0 steps the step is 0, and the first StepRotations call lands on the end angle, since
    // counter 0 >= 0 steps.
    track.step = track.steps > 0 ? sweep / track.steps : 0.0;
    if (layer == kBackground) {
        ticks_->Store(ticks_->rotateBgTicks, 0);
    } else {
        ticks_->Store(ticks_->rotateFgTicks, 0);
    }
}

void StageMovement::FinishRotate(Layer layer) {
    const RotationTrack& track = tracks_[layer];
    if (!track.enabled) return;
    // Setting the counter to the step count makes the next StepRotations that runs without the
    // skip key land on the end angle and disable the track.
    const u32 steps = static_cast<u32>(track.steps);
    if (layer == kBackground) {
        ticks_->Store(ticks_->rotateBgTicks, steps);
    } else {
        ticks_->Store(ticks_->rotateFgTicks, steps);
    }
}

void StageMovement::ResetRotations() {
    tracks_[kBackground] = {};
    tracks_[kForeground] = {};
}

bool StageMovement::Due(u32 counter, i32 interval) const {
    // A step is due on the first call, or once `interval` ticks have passed since the last drawn
    // step. For example, counter 25 after a step at 20 with interval 5 is due.
    return lastStep_ == -1 || static_cast<i64>(counter) - lastStep_ >= interval;
}

MovementOutcome StageMovement::Step(const MovementInput& input, ViewOffsets& view) {
    MovementOutcome out;
    // A click ends a scroll only when the movement is skippable and the input does not ask clicks
    // to leave scrolls running.
    const bool clickEnds = input.click && skippable_ && !input.clickKeepsScrolls;
    switch (kind_) {
        case kNone:
            StepRotations(input);
            break;
        case kVScroll:
        case kHScroll:
            StepAxis(input, clickEnds, view, out);
            break;
        case kScroll:
        case kScrollFG:
        case kScrollAcc:
            StepTwoAxes(input, clickEnds, view, out);
            break;
        case kWScroll:
            StepWide(input, view, out);
            break;
        default:
            StepShake(input, out);
            break;
    }
    return out;
}

void StageMovement::StepRotations(const MovementInput& input) {
    for (const Layer layer : {kBackground, kForeground}) {
        RotationTrack& track = tracks_[layer];
        if (!track.enabled) continue;
        const u32 counter =
            layer == kBackground ? ticks_->rotateBgTicks.load() : ticks_->rotateFgTicks.load();
        if (input.skipKey) {
            FinishRotate(layer);
            continue;
        }
        // Off the stage the track is dropped without a last callback.
        if (!input.stage) {
            track.enabled = false;
            continue;
        }
        double angle = track.startAngle + track.step * counter;
        // Reaching the step count ends the track exactly on the end angle, not on the summed
        // steps.
        if (counter >= static_cast<u32>(track.steps)) {
            track.enabled = false;
            angle = track.endAngle;
        }
        if (onRotate_) onRotate_(layer, track, angle);
    }
}

void StageMovement::Store(Point position, bool foreground, ViewOffsets& view,
                          MovementOutcome& out) {
    i32& x = foreground ? view.fgX : view.bgX;
    i32& y = foreground ? view.fgY : view.bgY;
    if (x == position.x && y == position.y) return;
    x = position.x;
    y = position.y;
    (foreground ? out.foregroundMoved : out.backgroundMoved) = true;
}

void StageMovement::StepAxis(const MovementInput& input, bool clickEnds, ViewOffsets& view,
                             MovementOutcome& out) {
    const bool horizontal = kind_ == kHScroll;
    const u32 counter = ticks_->effectTicks.load();
    // A horizontal scroll under device presentation steps every frame; any other single-axis
    // scroll waits for the scroll interval.
    if (!(horizontal && input.devicePresentation) && !Due(counter, input.scrollInterval)) return;
    lastStep_ = counter;
    const i32 start = horizontal ? start_.x : start_.y;
    const i32 target = horizontal ? target_.x : target_.y;
    const i32 current = horizontal ? view.bgX : view.bgY;
    // speed_ is in tenths of a pixel per tick. For example, start 0, speed 25 and counter 8 give
    // position 20.
    i32 pos = Clamp32(start + static_cast<i64>(counter) * speed_ / 10);
    // At speed 0 the view stays at its start until something ends the scroll.
    if (input.skipKey || finishRequest_ || clickEnds) {
        out.clickTaken = input.click;
        pos = target;
        End();
    } else {
        // An unchanged position returns before the target test, so a speed-0 scroll waits here
        // until it is ended.
        if (pos == current) return;
        // A positive speed ends at or past the target, and zero or a negative speed at or before
        // it. Any overshoot is snapped to the target.
        if ((speed_ > 0 && pos >= target) || (speed_ <= 0 && pos <= target)) {
            pos = target;
            End();
        }
    }
    Store(horizontal ? Point{pos, view.bgY} : Point{view.bgX, pos}, false, view, out);
}

Point StageMovement::TwoAxisPosition(u32 counter, bool& finished) const {
    // The direction comes from where the target lies; the speed gives only the pace.
    const i64 d = static_cast<i64>(counter) * std::abs(static_cast<i64>(speed_)) / 10;
    const i64 dx = std::abs(static_cast<i64>(target_.x) - start_.x);
    const i64 dy = std::abs(static_cast<i64>(target_.y) - start_.y);
    const int sx = Sign(start_.x, target_.x);
    const int sy = Sign(start_.y, target_.y);
    // Start and target are the same point, so the scroll ends at once.
    if (dx == 0 && dy == 0) {
        finished = true;
        return target_;
    }
    double t = 0.0;
    Point pos;
    if (dx > dy) {
        t = static_cast<double>(d) / dx;
        pos.x = Clamp32(start_.x + sx * d);
        pos.y = Clamp32(static_cast<i64>(start_.y + sy * dy * t));
    } else {
        t = static_cast<double>(d) / dy;
        pos.y = Clamp32(start_.y + sy * d);
        pos.x = Clamp32(static_cast<i64>(start_.x + sx * dx * t));
    }
    finished = t >= 1.0;
    return pos;
}

Point StageMovement::AcceleratedPosition(u32 counter, bool& finished) const {
    const i64 duration = std::abs(static_cast<i64>(accDuration_));
    // The sign of the duration picks the curve and its size the length; duration 0 ends at once.
    // For example, duration 10 at counter 5 moves 0 to 100 to 25, and duration -10 moves it to 75.
    finished = counter >= duration;
    if (finished) return target_;
    const double t = static_cast<double>(counter) / duration;
    const double f = accDuration_ >= 0 ? t * t : 1.0 - (1.0 - t) * (1.0 - t);
    const auto along = [f](i32 from, i32 to) {
        return Clamp32(from + static_cast<i64>((static_cast<i64>(to) - from) * f));
    };
    return {along(start_.x, target_.x), along(start_.y, target_.y)};
}

void StageMovement::StepTwoAxes(const MovementInput& input, bool clickEnds, ViewOffsets& view,
                                MovementOutcome& out) {
    const bool foreground = kind_ == kScrollFG;
    // An end request skips the interval wait, so the view jumps to the target in the same frame.
    bool finished = input.skipKey || finishRequest_ || clickEnds;
    Point pos = target_;
    if (finished) {
        out.clickTaken = input.click;
    } else {
        const u32 counter = ticks_->effectTicks.load();
        // Device presentation steps every frame; otherwise the scroll waits for the scroll
        // interval.
        if (!input.devicePresentation && !Due(counter, input.scrollInterval)) return;
        lastStep_ = counter;
        pos = kind_ == kScrollAcc ? AcceleratedPosition(counter, finished)
                                  : TwoAxisPosition(counter, finished);
    }
    if (finished) {
        pos = target_;
        End();
    }
    Store(pos, foreground, view, out);
}

void StageMovement::StepWide(const MovementInput& input, ViewOffsets& view, MovementOutcome& out) {
    // A click between two drawn steps still ends the endless scroll at the next one: it is
    // kept as an end request, since the line it answers takes it before that step comes. The
    // click itself is left to what waits for it, so that line goes on with the same click.
    if (input.click) finishRequest_ = true;
    const u32 counter = ticks_->effectTicks.load();
    if (!Due(counter, input.scrollInterval)) return;
    lastStep_ = counter;
    // period is the number of ticks for one background width. For example, width 800 at speed 20
    // gives 400 ticks, and x restarts from start_.x each period, reaching 798 at tick 399.
    const i64 period = speed_ == 0 ? 0 : static_cast<i64>(input.backgroundWidth) * 10 / speed_;
    // A zero speed or a zero wave period ends the scroll at once, which also keeps the divisions
    // below from dividing by zero.
    if (input.skipKey || finishRequest_ || period == 0 || wscrollPeriod_ == 0) {
        End();
        return;
    }
    const i64 x = start_.x + (counter % std::abs(period)) * speed_ / 10;
    const double a = wscrollAmplitude_;
    const double phase = static_cast<double>(counter % std::abs(wscrollPeriod_)) / wscrollPeriod_;
    // y runs from 0 to twice the amplitude. For example, amplitude 8 gives 8 at phase 0, 16 at a
    // quarter and 0 at three quarters.
    const i64 y = static_cast<i64>(a + a * std::sin(kFullTurn * phase));
    out.wrapped = true;
    Store({Clamp32(x), Clamp32(y)}, false, view, out);
}

Point StageMovement::ShakeStepOffset() const {
    // Taken wide: the most negative amplitude has no opposite in 32 bits.
    const i64 a = speed_;
    const auto moved = [a](Point move) { return Point{Clamp32(move.x * a), Clamp32(move.y * a)}; };
    // The horizontal and vertical shakes alternate: even frames move by minus the amplitude and
    // odd frames by plus it.
    const i32 sign = shakeFrame_ % 2 == 0 ? -1 : 1;
    switch (kind_) {
        case kShakeHorizontal:
            return moved({sign, 0});
        case kShakeVertical:
            return moved({0, sign});
        case kShakeRandom:
            // Two of the nine stage moves are (0,0), so some frames leave the stage in place.
            return moved(kScreenShakeMoves[static_cast<unsigned>(random_()) % 8]);
        case kShakeStage:
            return moved(kStageShakeMoves[static_cast<unsigned>(random_()) % 9]);
        default:
            return {};  // zoom, rotation and tilt change the picture, not its place
    }
}

void StageMovement::StepShake(const MovementInput& input, MovementOutcome& out) {
    const bool stage = kind_ == kShakeStage;
    const u32 countdown = ticks_->waitCountdown.load();
    // Clicks end only the screen shakes; the stage shake ignores them.
    const bool clicked = !stage && input.click;
    out.stageShaken = stage;
    // An end request (".endScroll" without waiting) ends only the stage shake: the screen shakes
    // run their count, and a click or the skip key ends them.
    const bool requested = stage && finishRequest_;
    // A countdown below 1 means the count has run out. Every end clears the offset and still
    // reports one drawn frame.
    if (input.skipKey || requested || countdown < 1 || clicked) {
        out.clickTaken = clicked;
        out.shakeDrawn = true;
        shakeOffset_ = {};
        End();
        return;
    }
    // The screen shakes other than the tilt pace on the falling wait countdown. For example, after
    // a frame drawn at 100 with interval 5, the next is drawn at 95 or below.
    const bool onCountdown = kind_ != kShakeStage && kind_ != kShakeTilt;
    if (onCountdown) {
        if (lastStep_ != -1 && lastStep_ - static_cast<i64>(countdown) < input.shakeInterval)
            return;
        lastStep_ = countdown;
    } else {
        const u32 counter = ticks_->effectTicks.load();
        // The stage shake paces on the shake interval, and the tilt on the scroll interval.
        const i32 interval = stage ? input.shakeInterval : input.scrollInterval;
        if (!Due(counter, interval)) return;
        lastStep_ = counter;
    }
    if (kind_ == kShakeTilt) {
        if (shakeFrame_ > 0) return;  // held at its amplitude until the countdown runs out
        if (StepTilt()) shakeFrame_ = 1;
    } else {
        // A rotation shake draws a fresh angle on every frame, and its offset stays (0,0).
        if (kind_ == kShakeRotate) shakeAngle_ = RandomShakeAngle();
        shakeOffset_ = ShakeStepOffset();
        ++shakeFrame_;
    }
    out.shakeDrawn = true;
}

double StageMovement::RandomShakeAngle() const {
    const i64 a = speed_;
    // Amplitude 0 leaves the picture unturned; the number is drawn all the same.
    const i64 r = static_cast<unsigned>(random_());
    if (a == 0) return 0.0;
    // Worked example: amplitude 10 and drawn number 37 give 37 % 20 - 10 = 7 degrees. Results run
    // from -a to a-1.
    const i64 degrees = r % (2 * std::abs(a)) - a;
    return static_cast<double>(degrees % 180) * kDegree;
}

bool StageMovement::StepTilt() {
    // 1.25 degrees a tick up to the amplitude.
    double degrees = static_cast<double>(ticks_->effectTicks.load()) * 1000.0 / 800.0;
    // For example, amplitude 30 is passed at tick 25 (31.25 degrees), where the angle is held at
    // the amplitude and StepShake draws no further tilt frames.
    const bool reached = degrees > speed_;
    if (reached) degrees = speed_;
    // fmod keeps the angle within a half turn before it is converted to radians.
    shakeAngle_ = std::fmod(degrees, 180.0) * kDegree;
    return reached;
}

}  // namespace vosk
