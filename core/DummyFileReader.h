#pragma once
// One entry of another reader held in memory, without a cipher.
#include "core/ArcFourDummyFileReader.h"

namespace vosk {

class DummyFileReader : public ArcFourDummyFileReader {
  public:
    using ArcFourDummyFileReader::ArcFourDummyFileReader;

    [[nodiscard]] bool Load(FileReader* source) {
        return ArcFourDummyFileReader::Load(source, nullptr);
    }
    // Drops the data and takes the name.
    [[nodiscard]] bool OpenEntry(const char* name) override;
    using FileReader::OpenEntry;
};

}  // namespace vosk
