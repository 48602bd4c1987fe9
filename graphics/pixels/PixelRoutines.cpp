#include "graphics/pixels/PixelRoutines.h"

namespace vosk {

namespace {

PixelRoutines Build(SimdLevel level) {
    PixelRoutines routines;
    scalar::AddBlendRoutines(routines);
    scalar::AddAlphaRoutines(routines);
#if defined(__x86_64__) || defined(__i386__)
    if (level >= SimdLevel::Sse2) {
        sse2::AddBlendRoutines(routines);
        sse2::AddAlphaRoutines(routines);
    }
    if (level >= SimdLevel::Avx2) {
        avx2::AddBlendRoutines(routines);
        avx2::AddAlphaRoutines(routines);
    }
#endif
    routines.level = level;
    return routines;
}

}  // namespace

const PixelRoutines* PixelRoutinesFor(SimdLevel level) {
    static const PixelRoutines layers[] = {Build(SimdLevel::Scalar), Build(SimdLevel::Sse2),
                                           Build(SimdLevel::Avx2)};
    if (!SimdLevelSupported(level)) return nullptr;
    return &layers[static_cast<int>(level)];
}

const PixelRoutines& ActivePixelRoutines() {
    static const PixelRoutines* active = PixelRoutinesFor(ActiveSimdLevel());
    return *active;
}

}  // namespace vosk
