#pragma once
// Readers of the older, unenciphered ".pak" archive formats. Names are used as stored (no
// folding), nothing is compressed.
#include <map>

#include "core/FileHandle.h"
#include "core/FileReader.h"

namespace vosk {

// Shared by both ".pak" formats: the index by exact name and the open entry's place.
class PakFileReaderBase : public FileReader {
  public:
    ~PakFileReaderBase() override { (void)CloseSources(); }

    [[nodiscard]] bool Open(const char* base) override;
    bool AddSource(const char*, u32) override { return false; }
    [[nodiscard]] bool CloseSources() override;
    [[nodiscard]] bool OpenEntry(const char* name) override;
    using FileReader::OpenEntry;
    u32 GetEntryMode() override { return 0; }
    i32 Read(void* buffer, u32 count) override;
    [[nodiscard]] bool Seek(u32 position) override;
    [[nodiscard]] bool CloseEntry() override { return true; }
    [[nodiscard]] bool Close() override { return CloseSources(); }
    u32 GetSize() override { return file_.IsOpen() ? entry_.size : 0; }
    const std::string& GetName() const override { return name_; }

  protected:
    struct Place {
        u64 offset = 0;
        u32 size = 0;
    };
    // Fills the index from the open file; false when it is damaged.
    [[nodiscard]] virtual bool LoadIndex(FReader& file, u64 fileSize,
                                         std::map<std::string, Place>& index) = 0;

  private:
    FReader file_;
    std::map<std::string, Place> index_;
    Place entry_;
    u32 position_ = 0;
    std::string name_;
};

// Count, then per entry a length-prefixed record: name, NUL, offset, size; offsets count from
// the end of the index.
class ArchiveFileReader : public PakFileReaderBase {
  public:
    std::unique_ptr<FileReader> Clone() override { return std::make_unique<ArchiveFileReader>(); }

  protected:
    [[nodiscard]] bool LoadIndex(FReader& file, u64 fileSize,
                                 std::map<std::string, Place>& index) override;
};

// Index length, then count and per entry a name, NUL and six words (offset from the start of the
// file first, size third).
class ArchiveFileReader2 : public PakFileReaderBase {
  public:
    std::unique_ptr<FileReader> Clone() override { return std::make_unique<ArchiveFileReader2>(); }

  protected:
    [[nodiscard]] bool LoadIndex(FReader& file, u64 fileSize,
                                 std::map<std::string, Place>& index) override;
};

}  // namespace vosk
