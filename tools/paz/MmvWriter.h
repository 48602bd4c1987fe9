#pragma once
// Writes ".mmv" motion pictures the way the stage reads them (stage/chars/MmvFile.h gives the
// layout): the demo-game builder and the tests use it.
#include <vector>

#include "core/Types.h"
#include "stage/chars/MmvFile.h"

namespace vosk::paz {

// The bytes of a file; a format other than layout 2 writes layout 1.
std::vector<u8> WriteMmv(const MmvFile& file);

}  // namespace vosk::paz
