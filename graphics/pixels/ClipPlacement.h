#pragma once
// The clipping shared by the blend and alpha blitters: a source rectangle placed with its top-left
// corner at a destination point.
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

struct Placement {
    bool empty = true;  // nothing to draw
    Point source;       // first source pixel
    Point target;       // where it lands; kept even when the area turns out empty
    i32 width = 0;
    i32 height = 0;
};

// Source pixel (source.x + i, source.y + j) meets destination pixel (target.x + i, target.y + j)
// for 0 <= i < width, 0 <= j < height. A point left of or above the destination moves the source
// rectangle's start; a rectangle reaching left of or above the source moves the point. The area
// is cut to the destination (width x height) and to the source surface (sourceWidth x
// sourceHeight), so every pixel it names lies inside both.
Placement ClipPlacement(const Rect& sourceRect, Point at, i32 width, i32 height, i32 sourceWidth,
                        i32 sourceHeight);

}  // namespace vosk
