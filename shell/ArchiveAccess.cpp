/*
 * Maps an archive kind number to its archive name by passing it on to ArchiveKindName.
 */
#include "shell/ArchiveAccess.h"

namespace vosk {

const char* GetArchiveKindName(int kind) {
    return ArchiveKindName(kind);
}

}  // namespace vosk
