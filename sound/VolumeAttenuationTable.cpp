/*
 * Builds the attenuation table once, on first use, through a function-local static, and maps
 * percents and pans through it.
 */
#include "sound/VolumeAttenuationTable.h"

#include <cmath>
#include <cstdlib>

#include "platform/AudioBuffer.h"

namespace vosk {

const AttenuationTable& VolumeAttenuationTable() {
    static const AttenuationTable table = [] {
        AttenuationTable t{};
        t[0] = kAudioVolumeSilent;
        // log10(i) - 2 keeps the powers of ten exact, so 1 and 10 land on -4000 and -2000.
        for (int i = 1; i <= 100; ++i) {
            // For 50: log10(50) - 2 is about -0.301, times 2000 gives -602.06, truncated to -602.
            t[i] =
                static_cast<i32>(std::trunc(2000.0 * (std::log10(static_cast<double>(i)) - 2.0)));
        }
        return t;
    }();
    return table;
}

i32 PercentToAttenuation(i32 percent) {
    if (percent < 0) return kAudioVolumeSilent;
    if (percent > 100) return kAudioVolumeFull;
    return VolumeAttenuationTable()[percent];
}

i32 PanToDirectSound(i32 pan) {
    if (pan == 0) return 0;
    if (pan < -100) return kAudioPanLeft;
    if (pan > 100) return kAudioPanRight;
    // Pan 30 reads entry 70, which is -309, so it returns 309; pan -30 returns -309.
    const i32 far = -VolumeAttenuationTable()[100 - std::abs(pan)];
    return pan < 0 ? -far : far;
}

}  // namespace vosk
