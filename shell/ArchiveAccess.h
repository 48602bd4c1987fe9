#pragma once
// The names of the archive kinds; the readers are App().archives.
#include "core/ArchiveSet.h"

namespace vosk {

// The kind's archive name; null for a number outside 0 to 9.
const char* GetArchiveKindName(int kind);

}  // namespace vosk
