#include "shell/ArchiveAccess.h"

namespace vosk {

ArchiveSet& GetArchives() {
    static ArchiveSet archives;
    return archives;
}

FileReader* GetArchiveReader(int kind) {
    return GetArchives().Get(kind);
}

const char* GetArchiveKindName(int kind) {
    return ArchiveKindName(kind);
}

}  // namespace vosk
