#pragma once
#include "core/Types.h"

namespace vosk::blowfish_tables {

// Start values of the key schedule: the P-array, then the four S-boxes.
extern const u32 kInitialP[18];
extern const u32 kInitialS[4][256];

}  // namespace vosk::blowfish_tables
