#pragma once
// The ten archive readers of the run, by kind (core/ArchiveSet.h lists the kinds). Start-up
// opens them; everything else reaches them here.
#include "core/ArchiveSet.h"
#include "core/FileReader.h"

namespace vosk {

ArchiveSet& GetArchives();
// The reader of kind 0 to 9; null for any other number.
FileReader* GetArchiveReader(int kind);
// The kind's archive name; null for a number outside 0 to 9.
const char* GetArchiveKindName(int kind);

}  // namespace vosk
