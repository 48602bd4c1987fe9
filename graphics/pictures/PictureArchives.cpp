#include "graphics/pictures/PictureArchives.h"

#include <array>

namespace vosk {
namespace {

// Where pictures come from: the reader of each slot, the loose files and the key picture entries
// are deciphered with. Start-up fills it.
struct PictureSources {
    std::array<FileReader*, kPictureArchiveSlots> readers{};
    FileReader* looseFiles = nullptr;
    std::string key;
};

PictureSources& Sources() {
    static PictureSources sources;
    return sources;
}

}  // namespace

void SetPictureArchiveReader(int slot, FileReader* reader) {
    if (slot >= 0 && slot < kPictureArchiveSlots) Sources().readers[static_cast<size_t>(slot)] = reader;
}

FileReader* GetPictureArchiveReader(int slot) {
    if (slot < 0 || slot >= kPictureArchiveSlots) return nullptr;
    return Sources().readers[static_cast<size_t>(slot)];
}

void SetLoosePictureReader(FileReader* reader) {
    Sources().looseFiles = reader;
}

FileReader* GetLoosePictureReader() {
    return Sources().looseFiles;
}

void SetPictureKey(const std::string& key) {
    Sources().key = key;
}

const std::string& GetPictureKey() {
    return Sources().key;
}

}  // namespace vosk
