#pragma once
// One entry of another reader held wholly in memory and, for stored entries, deciphered with
// RC4 under a key built at run time from the entry's name, its size and a data key.
#include <memory>

#include "core/FileReader.h"
#include "core/MemBlock.h"

namespace vosk {

class ArcFourDummyFileReader : public FileReader {
  public:
    explicit ArcFourDummyFileReader(const char* name = nullptr);
    ~ArcFourDummyFileReader() override = default;

    // Reads the source's open entry whole; with `keyString` a stored entry is deciphered as read.
    // On failure LastFailure tells why, naming the source's archive file.
    [[nodiscard]] bool Load(FileReader* source, const char* keyString);

    [[nodiscard]] bool Open(const char* name) override;
    bool AddSource(const char*, u32) override { return true; }
    [[nodiscard]] bool CloseSources() override;
    [[nodiscard]] bool OpenEntry(const char* name) override;
    using FileReader::OpenEntry;
    u32 GetEntryMode() override { return 0; }
    i32 Read(void* buffer, u32 count) override;
    [[nodiscard]] bool Seek(u32 position) override;
    [[nodiscard]] bool CloseEntry() override { return Close(); }
    [[nodiscard]] bool Close() override;
    u32 GetSize() override { return size_; }
    std::unique_ptr<FileReader> Clone() override { return nullptr; }
    const std::string& GetName() const override { return entryName_; }

    const std::string& GetKeyText() const { return keyText_; }

  private:
    std::string sourceName_;
    std::string entryName_;
    std::string keyText_;
    u32 size_ = 0;
    u32 position_ = 0;
    std::unique_ptr<MemBlock> data_;
    std::unique_ptr<MemBlock> keyStream_;
};

}  // namespace vosk
