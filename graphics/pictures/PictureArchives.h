#pragma once
// Where pictures come from: the archive readers by slot (0-9), the reader of the loose files
// beside the archives and the picture data key, as start-up set them. Main thread only.
#include <string>

#include "core/FileReader.h"

namespace vosk {

inline constexpr int kPictureArchiveSlots = 10;

// The reader is not owned; null empties the slot. Slots outside 0 to 9 are ignored.
void SetPictureArchiveReader(int slot, FileReader* reader);
// Null for an empty slot or one outside 0 to 9.
FileReader* GetPictureArchiveReader(int slot);

// The reader of the loose files beside the archives (not owned; null: none). Loose pictures are
// plain PNG files: the picture key does not apply to them.
void SetLoosePictureReader(FileReader* reader);
FileReader* GetLoosePictureReader();

// While the key is not empty, every picture read from an archive is RC4-enciphered under a key
// made from the entry's name, its size and this key.
void SetPictureKey(const std::string& key);
const std::string& GetPictureKey();

}  // namespace vosk
