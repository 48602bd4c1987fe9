/*
 * Splits a sound request into its name and its optional "[volume,pan]" suffix, clamping both
 * numbers and scaling the volume by the base volume.
 */
#include "script/engine/SoundSpec.h"

#include <algorithm>

#include "core/TextToolkit.h"

namespace vosk {

SoundSpec SplitSoundSpec(const std::string& request, i32 baseVolume) {
    SoundSpec out;
    out.volume = baseVolume;
    const size_t open = request.rfind('[');
    // With no "[", substr(0, npos) keeps the whole request as the name, and the volume stays at
    // the base.
    out.name = request.substr(0, open);
    if (open == std::string::npos) return out;
    const size_t close = request.rfind(']');
    if (close == std::string::npos || close < open) return out;
    const std::string inner = request.substr(open + 1, close - open - 1);
    const size_t comma = inner.rfind(',');
    // Without a comma the whole inside is the volume and the pan stays 0. For example, "bgm[50]"
    // at base 80 gives volume 40.
    const std::string volumeText = inner.substr(0, comma);
    const std::string panText = comma == std::string::npos ? "" : inner.substr(comma + 1);
    const i64 volume = std::clamp(ScanDecimalOr(volumeText, 100), 0, 100);
    out.pan = std::clamp(ScanDecimalOr(panText, 0), -100, 100);
    out.volume = static_cast<i32>(volume * baseVolume / 100);
    return out;
}

}  // namespace vosk
