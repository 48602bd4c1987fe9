#pragma once
// Raw pixel routines of the software compositor, in layers: an always-correct scalar layer at the
// bottom (the reference the tests hold the others to) and SIMD layers above it. One layer is chosen
// at start from the processor's features and the "VOSK_SIMD" switch (see CpuFeatures.h).
//
// Naming rule: Operation_Source_Destination, the formats written as in "8888" for a 32-bit pixel
// 0xAARRGGBB (bytes blue, green, red, alpha in memory). A routine works on a width x height
// rectangle given by the address of its top-left pixel and the bytes between rows (pitch) of each
// side; it clips nothing and reads and writes exactly that rectangle. Source and destination must
// not overlap unless they are the same rectangle.
#include <cstddef>

#include "core/Types.h"
#include "graphics/pixels/CpuFeatures.h"

namespace vosk {

struct StretchColumns;

// dst, dstPitch, src, srcPitch, width, height, opacity (routines without an opacity ignore it).
using BinaryPixelRoutine = void (*)(u8* dst, std::ptrdiff_t dstPitch, const u8* src,
                                    std::ptrdiff_t srcPitch, int width, int height, int opacity);

// dst, mask, count, colour: `count` pixels at `dst` (any alignment) and as many mask bytes.
using MaskRowRoutine = void (*)(u8* dst, const u8* mask, i32 count, u32 colour);
struct MistSource;
// dst, x, count, sources, sourceCount: `count` pixels at dst, the row's column x and on.
using MistSumRowRoutine = void (*)(u8* dst, i32 x, i32 count, const MistSource* sources,
                                   i32 sourceCount);

// out, upper, lower, columns: for each target pixel t of the columns (StretchColumns.h), each
// colour byte the floored mean of the bytes of source pixels near[t] and far[t] of both rows, alpha
// 255. Both rows may be the same; neither is read past the row width the columns were made for.
using StretchRowRoutine = void (*)(u8* out, const u8* upper, const u8* lower,
                                   const StretchColumns& columns);
// out, from, to, count, amount (0 to 255): a row of `count` pixels of the three pictures.
using FadeRowRoutine = void (*)(u8* out, const u8* from, const u8* to, i32 count, i32 amount);
// out, from, to, rule, ruleStep, count, progress: the rule value of pixel x is rule[x x ruleStep].
using RuleFadeRowRoutine = void (*)(u8* out, const u8* from, const u8* to, const u8* rule,
                                    i32 ruleStep, i32 count, i32 progress);
// out, to, rule, ruleStep, count, low, high.
using RuleWipeRowRoutine = void (*)(u8* out, const u8* to, const u8* rule, i32 ruleStep, i32 count,
                                    i32 low, i32 high);
// out, other, count: `count` pixels of each row.
using AverageRowRoutine = void (*)(u8* out, const u8* other, i32 count);
// out, row, columns, count: out pixel t takes `row`'s pixel columns[t].
using GatherRowRoutine = void (*)(u8* out, const u8* row, const i32* columns, i32 count);
// out, over, under, count: `count` pixels of each row; out may be the same row as under.
using OverRowRoutine = void (*)(u8* out, const u8* over, const u8* under, i32 count);

struct PixelRoutines {
    SimdLevel level = SimdLevel::Scalar;

    // Blend modes 1 to 4. a = the source alpha scaled by opacity (0 to 255; 255 or more leaves it
    // as it is); a pixel with a = 0 is untouched. Screen, overlay and multiply keep the
    // destination alpha, additive raises it by a.
    BinaryPixelRoutine screenBlend_8888_8888 = nullptr;
    BinaryPixelRoutine overlayBlend_8888_8888 = nullptr;
    BinaryPixelRoutine multiplyBlend_8888_8888 = nullptr;
    BinaryPixelRoutine addBlend_8888_8888 = nullptr;

    // Source over destination, every byte: D + floor((S - D) * S.alpha / 256).
    BinaryPixelRoutine alphaOver_8888_8888 = nullptr;
    // The same in one pass over a row: out = over alpha-blitted onto under, as alphaOver_8888_8888
    // would leave it after under was copied to out.
    OverRowRoutine alphaOverOnto_8888_8888_8888 = nullptr;
    // The same for the colours; destination alpha kept.
    BinaryPixelRoutine alphaOverKeepAlpha_8888_8888 = nullptr;
    // Opacity-scaled over: colours D + floor((S - D) * a / 256) with a = floor(S.alpha * opacity /
    // 255); destination alpha lowered by one where the source alpha is below it.
    BinaryPixelRoutine alphaOverScaled_8888_8888 = nullptr;
    // Copies the source pixels whose alpha is not 0.
    BinaryPixelRoutine alphaTest_8888_8888 = nullptr;
    // Keeps the larger (as unsigned 32-bit values) of the destination and the source with its alpha
    // scaled by opacity; source pixels whose scaled alpha is 0 are skipped.
    BinaryPixelRoutine maxOpacity_8888_8888 = nullptr;

    // The render device's source-over of texels drawn one per pixel: every byte becomes
    // round((s x a + d x (255 - a)) / 255) with a = round(texel alpha x opacity / 255) (opacity
    // clamped to 0..255), the alpha byte taking a as its source; texels with a = 0 leave the
    // pixel alone.
    BinaryPixelRoutine deviceOver_8888_8888 = nullptr;
    // The render device's texel colours with the diffuse alpha (the cross fade's first pass):
    // every pixel takes the source's colour bytes and opacity (clamped to 0..255) as its alpha.
    BinaryPixelRoutine deviceCopyAlpha_8888_8888 = nullptr;
    // The render device's destination-alpha mix of texels drawn one per pixel (the cross fade's
    // second pass): with da the pixel's alpha, every colour byte becomes
    // round((s x da + d x (255 - da)) / 255) and the alpha min(opacity + da, 255), opacity
    // clamped to 0..255.
    BinaryPixelRoutine deviceMixByDestAlpha_8888_8888 = nullptr;
    // A glyph mask row in one colour (0x00RRGGBB): the alpha blit of a << 24 | colour with a the
    // mask byte (see MaskBlend.h); pixels whose mask byte is 0 are not touched.
    MaskRowRoutine maskBlend_8_8888 = nullptr;
    // A white mist raised by mask rows laid over each other (see MistRow.h): every pixel is
    // written, white where any mask byte over it is not 0, with the alpha the sum of
    // (mask byte x strength) >> 9 over the sources, up to 127; 0 where no mask covers it.
    MistSumRowRoutine mistSum_8_8888 = nullptr;

    // A target row of the software stretch (SoftStretch.h) from its two source rows.
    StretchRowRoutine stretch_8888_8888 = nullptr;

    // The screen transitions' rows (the first format is the output's). Fade: each colour byte
    // from + ((to - from) x amount) >> 8 (the shift floors), alpha 255. Rule fade: the same with
    // amount = clamp(rule + progress - 256, 0, 255) per pixel. Rule wipe: the pixels whose rule
    // value r has low <= r <= high take to's pixel; the others are untouched.
    FadeRowRoutine fade_8888_8888_8888 = nullptr;
    RuleFadeRowRoutine ruleFade_8888_8888_8888 = nullptr;
    RuleWipeRowRoutine ruleWipe_8888_8888 = nullptr;
    // The zoom blur's rows: every byte of out becomes the floored mean of itself and other's;
    // a row sampled from source columns (nearest neighbour, pixels copied whole).
    AverageRowRoutine average_8888_8888 = nullptr;
    GatherRowRoutine gather_8888_8888 = nullptr;
};

// The layer chosen for this run (ActiveSimdLevel), fixed on first use.
const PixelRoutines& ActivePixelRoutines();

// One layer's routines, or null when the processor cannot run it. Routines a layer lacks are taken
// from the layer below, so every entry is set.
const PixelRoutines* PixelRoutinesFor(SimdLevel level);

// Each layer's family files fill the entries they speed up; the scalar layer fills them all.
namespace scalar {
void AddTransitionRoutines(PixelRoutines& routines);
void AddBlendRoutines(PixelRoutines& routines);
void AddAlphaRoutines(PixelRoutines& routines);
void AddDeviceRoutines(PixelRoutines& routines);
void AddMaskRoutines(PixelRoutines& routines);
void AddMistRoutines(PixelRoutines& routines);
void AddStretchRoutines(PixelRoutines& routines);
}  // namespace scalar
namespace sse2 {
void AddTransitionRoutines(PixelRoutines& routines);
void AddBlendRoutines(PixelRoutines& routines);
void AddAlphaRoutines(PixelRoutines& routines);
void AddDeviceRoutines(PixelRoutines& routines);
void AddMaskRoutines(PixelRoutines& routines);
void AddMistRoutines(PixelRoutines& routines);
void AddStretchRoutines(PixelRoutines& routines);
}  // namespace sse2
namespace avx2 {
void AddTransitionRoutines(PixelRoutines& routines);
void AddBlendRoutines(PixelRoutines& routines);
void AddAlphaRoutines(PixelRoutines& routines);
void AddDeviceRoutines(PixelRoutines& routines);
void AddMistRoutines(PixelRoutines& routines);
void AddStretchRoutines(PixelRoutines& routines);
}  // namespace avx2

}  // namespace vosk
