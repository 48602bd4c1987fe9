#pragma once
// The one volume law of the program: a percentage 0 to 100 becomes an attenuation in hundredths
// of a decibel through a 101-entry table (0 is silence, -10000; i is 2000 x log10(i / 100)
// truncated toward zero), and the pan law built on the same table.
#include <array>

#include "core/Types.h"

namespace vosk {

using AttenuationTable = std::array<i32, 101>;

const AttenuationTable& VolumeAttenuationTable();

// Below 0 gives -10000, above 100 gives 0, otherwise the table entry.
i32 PercentToAttenuation(i32 percent);

// Pan -100 (full left) to 100 (full right) as the mixer's pan in hundredths of a decibel: the
// far channel is lowered by the attenuation of (100 - |pan|) percent; beyond +-100 the far
// channel is silent.
i32 PanToDirectSound(i32 pan);

}  // namespace vosk
