#pragma once
// The software resampling of the picture into a window of another size: each target pixel is the
// average of four source pixels, the one under the sample position and those half a step to the
// right and below (clamped to the source), with steps of source size x 65536 / target size in
// 16.16 fixed point. Alpha comes out 255.
#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/pixels/StretchColumns.h"

namespace vosk {

// The stretch between two fixed sizes, its sample columns and rows worked out once.
class SoftStretch {
  public:
    // Sizes of zero or below stretch nothing.
    SoftStretch(i32 sourceWidth, i32 sourceHeight, i32 targetWidth, i32 targetHeight);

    bool Stretches(i32 sourceWidth, i32 sourceHeight, i32 targetWidth, i32 targetHeight) const;

    // Computes the pixels of `area` (target coordinates, cut to the target) of the target from
    // the whole source. Pitches are in bytes.
    void Run(const u8* source, i32 sourcePitch, u8* target, i32 targetPitch,
             const Rect& area) const;

  private:
    void RunColumns(const u8* source, i32 sourcePitch, u8* target, i32 targetPitch,
                    const Rect& area, const StretchColumns& columns) const;

    i32 sourceWidth_, sourceHeight_, targetWidth_, targetHeight_;
    // Of the whole target width and height.
    StretchColumns columns_;
    StretchSamples rows_;
};

// One stretch between the sizes (see SoftStretch::Run).
void StretchAverage2x2(const u8* source, i32 sourcePitch, i32 sourceWidth, i32 sourceHeight,
                       u8* target, i32 targetPitch, i32 targetWidth, i32 targetHeight,
                       const Rect& area);

// The target pixels whose samples can touch the source rectangle, cut to the target.
Rect StretchedArea(const Rect& sourceRect, i32 sourceWidth, i32 sourceHeight, i32 targetWidth,
                   i32 targetHeight);

}  // namespace vosk
