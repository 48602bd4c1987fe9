/*
 * Declares a FileReader over loose files kept in numbered folders, where an entry found in a
 * higher-numbered folder wins over the same entry in a lower one.
 */
#pragma once
// Loose files in up to ten numbered folders; higher numbers override lower ones.
#include <array>

#include "core/FileHandle.h"
#include "core/FileReader.h"

namespace vosk {

class StandardFileReader : public FileReader {
  public:
    explicit StandardFileReader(const char* baseFolder = nullptr);
    ~StandardFileReader() override;

    [[nodiscard]] bool Open(const char* base) override;
    bool AddSource(const char* folder, u32 number) override;
    [[nodiscard]] bool CloseSources() override;
    [[nodiscard]] bool OpenEntry(const char* name) override;
    using FileReader::OpenEntry;
    // Always reports mode 0.
    u32 GetEntryMode() override { return 0; }
    i32 Read(void* buffer, u32 count) override;
    [[nodiscard]] bool Seek(u32 position) override;
    [[nodiscard]] bool CloseEntry() override;
    [[nodiscard]] bool Close() override { return CloseSources(); }
    u32 GetSize() override;
    std::unique_ptr<FileReader> Clone() override;
    const std::string& GetName() const override { return name_; }

  private:
    // The single open entry; OpenEntry closes it before opening another.
    FReader entry_;
    // One folder for each slot number 0-9; an empty string marks an unused slot.
    std::array<std::string, 10> sources_;
    std::string name_;
};

}  // namespace vosk
