#pragma once
// Writes ".mmv" motion pictures the way the stage reads them (core/MmvFile.h gives the
// layout): the demo-game builder and the tests use it.
#include <vector>

#include "core/MmvFile.h"
#include "core/Types.h"

namespace vosk::paz {

// The bytes of a file; a format other than layout 2 writes layout 1.
std::vector<u8> WriteMmv(const MmvFile& file);

}  // namespace vosk::paz
