#pragma once
// Processor features for the pixel routines. This file's .cpp is compiled without SIMD flags so
// that asking the processor never runs an instruction it may lack.
#include <optional>
#include <string_view>

namespace vosk {

// Layers of pixel routines, lowest first. A layer runs only on a processor that offers it.
enum class SimdLevel : int { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The highest layer this processor offers (examined once, then cached).
SimdLevel DetectedSimdLevel();

// The layer the blitters use: the detected one, lowered by the environment variable
// "VOSK_SIMD" ("off" or "scalar", "sse2", "avx2"; a higher layer than the processor offers is
// ignored). Chosen once on the first call and fixed for the run.
SimdLevel ActiveSimdLevel();

// True when the 64-bit SIMD paths of the alpha blitters are available. They decide the results
// of the opacity-scaled alpha blit, so this stays true on every x86-64 processor.
bool CheckCpuFeatures();

const char* SimdLevelName(SimdLevel level);
std::optional<SimdLevel> ParseSimdLevel(std::string_view text);

// Whether this processor can run the given layer.
inline bool SimdLevelSupported(SimdLevel level) {
    return level <= DetectedSimdLevel();
}

}  // namespace vosk
