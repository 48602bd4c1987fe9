/*
 * Clips a source rectangle, placed at a destination point, against both the destination and the
 * source surface, one axis at a time in 64-bit arithmetic. Each axis first rejects a placement
 * lying wholly off the destination, then shifts the start and the point together when either is
 * negative, then trims the end. The point is narrowed back to 32 bits even when the result is
 * empty.
 */
#include "graphics/pixels/ClipPlacement.h"

#include <algorithm>
#include <cstdint>

namespace vosk {

namespace {

// One axis: source [from, to) placed at `at`. Widened so that no input can overflow.
struct Axis {
    i64 from, to, at;

    // at - from + to is where the rectangle's end lands: from 0 and to 10 at -20 end at -10, which
    // is off the destination.
    bool OffDestination(i64 limit) const { return at - from + to < 0 || at > limit; }

    bool Clip(i64 limit, i64 sourceLimit) {
        if (at < 0) {
            // Example: at -3 with from 2 moves from to 5 and at to 0.
            from -= at;
            at = 0;
            if (from > to) return false;
        }
        if (from < 0) {
            at -= from;
            from = 0;
        }
        to = std::min(to, sourceLimit);
        // Example: with limit 100, at 95 and from 0, to is cut to 5.
        if (at - from + to > limit) to = from + limit - at;
        return from < to;
    }
};

i32 Narrow(i64 v) {
    return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

Placement ClipPlacement(const Rect& sourceRect, Point at, i32 width, i32 height, i32 sourceWidth,
                        i32 sourceHeight) {
    Placement p;
    p.target = at;
    Axis x{sourceRect.left, sourceRect.right, at.x};
    Axis y{sourceRect.top, sourceRect.bottom, at.y};
    if (x.OffDestination(width) || y.OffDestination(height)) return p;
    const bool xDrawn = x.Clip(width, sourceWidth);
    const bool yDrawn = y.Clip(height, sourceHeight);
    // The clipped point is stored before the emptiness check, so an empty result still carries it.
    p.target = {Narrow(x.at), Narrow(y.at)};
    if (!xDrawn || !yDrawn) return p;
    p.empty = false;
    p.source = {static_cast<i32>(x.from), static_cast<i32>(y.from)};
    p.width = static_cast<i32>(x.to - x.from);
    p.height = static_cast<i32>(y.to - y.from);
    return p;
}

}  // namespace vosk
