#pragma once
// The device's source-over blend of texels drawn one per pixel, the loop the compositor spends
// its time in: every lane becomes round((s x a + d x (255 - a)) / 255) with
// a = round(texel alpha x opacity / 255), the alpha lane taking a as its source. Texels with a = 0
// leave the pixel alone. A scalar routine (the reference) and an SSE2 one that gives the same
// bytes; the one in use follows the pixel-routine layer chosen at start ("VOSK_SIMD").
#include <cstddef>

#include "core/Types.h"

namespace vosk {

using DeviceOverRows = void (*)(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                                std::ptrdiff_t srcPitch, int width, int height, u32 opacity);

void DeviceOverRowsScalar(u8* dst, std::ptrdiff_t dstPitch, const u8* src, std::ptrdiff_t srcPitch,
                          int width, int height, u32 opacity);
// Null when this build or processor has no SSE2.
DeviceOverRows DeviceOverRowsSse2();
DeviceOverRows ActiveDeviceOverRows();

}  // namespace vosk
