/*
 * Builds one table of routine pointers per SIMD level. The scalar fillers set every entry, then
 * the SSE2 and AVX2 fillers overwrite only the entries they speed up, so each table falls back to
 * the layer below. All three tables are built on the first lookup, whether or not the processor
 * supports them.
 */
#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

PixelRoutines Build(SimdLevel level) {
    PixelRoutines routines;
    scalar::AddBlendRoutines(routines);
    scalar::AddAlphaRoutines(routines);
    scalar::AddDeviceRoutines(routines);
    scalar::AddMaskRoutines(routines);
    scalar::AddMistRoutines(routines);
    scalar::AddStretchRoutines(routines);
    scalar::AddTransitionRoutines(routines);
#if defined(__x86_64__) || defined(__i386__)
    // Order matters: AVX2 runs after SSE2 so its entries win. It adds no mask routine, so the AVX2
    // table keeps SSE2's mask blend.
    if (level >= SimdLevel::Sse2) {
        sse2::AddBlendRoutines(routines);
        sse2::AddAlphaRoutines(routines);
        sse2::AddDeviceRoutines(routines);
        sse2::AddMaskRoutines(routines);
        sse2::AddMistRoutines(routines);
        sse2::AddStretchRoutines(routines);
        sse2::AddTransitionRoutines(routines);
    }
    if (level >= SimdLevel::Avx2) {
        avx2::AddBlendRoutines(routines);
        avx2::AddAlphaRoutines(routines);
        avx2::AddDeviceRoutines(routines);
        avx2::AddMistRoutines(routines);
        avx2::AddStretchRoutines(routines);
        avx2::AddTransitionRoutines(routines);
    }
#endif
    routines.level = level;
    return routines;
}

}  // namespace

const PixelRoutines* PixelRoutinesFor(SimdLevel level) {
    // Indexed by the level's integer value, so this array must follow the enum's order.
    static const PixelRoutines layers[] = {Build(SimdLevel::Scalar), Build(SimdLevel::Sse2),
                                           Build(SimdLevel::Avx2)};
    if (!SimdLevelSupported(level)) return nullptr;
    return &layers[static_cast<int>(level)];
}

const PixelRoutines& ActivePixelRoutines() {
    // Looked up once; the chosen table stays fixed for the whole run.
    static const PixelRoutines* active = PixelRoutinesFor(ActiveSimdLevel());
    return *active;
}

}  // namespace vosk
