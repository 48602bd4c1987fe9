/*
 * Detects the processor's SIMD layer once and lets the environment variable lower the layer in
 * use, never raise it. Both results are held in function-local statics, so the first call fixes
 * them for the run. The active level builds on the detected level, and unknown text in the
 * variable is ignored.
 */
#include "graphics/pixels/CpuFeatures.h"

#include <algorithm>
#include <cstdlib>

namespace vosk {

namespace {

SimdLevel Detect() {
#if defined(__x86_64__) || defined(__i386__)
    // Initialises the compiler's CPU data before cpu_supports reads it.
    __builtin_cpu_init();
    // The compiler's check includes the operating system's consent to the wide registers.
    if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
    if (__builtin_cpu_supports("sse2")) return SimdLevel::Sse2;
#endif
    return SimdLevel::Scalar;
}

SimdLevel Choose() {
    SimdLevel level = DetectedSimdLevel();
    if (const char* text = std::getenv("VOSK_SIMD")) {
        if (std::optional<SimdLevel> wanted = ParseSimdLevel(text)) {
            // min works because the enum is ordered: detected Sse2 with a request for Avx2 stays
            // at Sse2.
            level = std::min(level, *wanted);
        }
    }
    return level;
}

}  // namespace

SimdLevel DetectedSimdLevel() {
    static const SimdLevel detected = Detect();
    return detected;
}

SimdLevel ActiveSimdLevel() {
    static const SimdLevel active = Choose();
    return active;
}

bool CheckCpuFeatures() {
#if defined(__x86_64__)
    // SSE2 is part of every x86-64 processor, so no check is needed.
    return true;
#else
    return DetectedSimdLevel() >= SimdLevel::Sse2;
#endif
}

const char* SimdLevelName(SimdLevel level) {
    switch (level) {
        case SimdLevel::Scalar:
            return "scalar";
        case SimdLevel::Sse2:
            return "sse2";
        case SimdLevel::Avx2:
            return "avx2";
    }
    // Reached only by a value outside the three enumerators.
    return "scalar";
}

std::optional<SimdLevel> ParseSimdLevel(std::string_view text) {
    if (text == "off" || text == "scalar" || text == "none" || text == "0")
        return SimdLevel::Scalar;
    if (text == "sse2") return SimdLevel::Sse2;
    // "on" asks for the highest layer, which Choose still caps at the detected one.
    if (text == "avx2" || text == "on") return SimdLevel::Avx2;
    return std::nullopt;
}

}  // namespace vosk
