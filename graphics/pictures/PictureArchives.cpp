#include "graphics/pictures/PictureArchives.h"

#include <array>

namespace vosk {
namespace {

std::array<FileReader*, kPictureArchiveSlots> g_readers{};
std::string g_pictureKey;

}  // namespace

void SetPictureArchiveReader(int slot, FileReader* reader) {
    if (slot >= 0 && slot < kPictureArchiveSlots) g_readers[static_cast<size_t>(slot)] = reader;
}

FileReader* GetPictureArchiveReader(int slot) {
    if (slot < 0 || slot >= kPictureArchiveSlots) return nullptr;
    return g_readers[static_cast<size_t>(slot)];
}

void SetPictureKey(const std::string& key) {
    g_pictureKey = key;
}

const std::string& GetPictureKey() {
    return g_pictureKey;
}

}  // namespace vosk
