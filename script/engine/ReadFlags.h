#pragma once
// Which messages of a script the player has seen: one bit per message id 0 to 65535, least
// significant bit first (id 0 is bit 0x01 of byte 0). Kept between runs in the script's ".tbr"
// file: a zero header word, then the 8192 bytes as one zlib stream.
#include <array>
#include <string>

#include "core/Types.h"

namespace vosk {

inline constexpr u32 kReadFlagCount = 65536;
inline constexpr u32 kReadFlagBytes = kReadFlagCount / 8;

class ReadFlags {
  public:
    using Bitmap = std::array<u8, kReadFlagBytes>;

    // Where a message id's bit lives; false for ids outside 0 to 65535. The one place that
    // decides the bit order, for the file and for the engine's test alike.
    static bool Locate(i32 id, u32& byteIndex, u8& mask);

    bool IsRead(i32 id) const;
    // Sets the id's bit; ids out of range change nothing.
    void MarkRead(i32 id);
    void Clear();

    // Reads the file; a missing, short or damaged one leaves every bit clear and gives false.
    [[nodiscard]] bool Load();
    // Writes the file when anything changed since the last load or save: into a temporary file
    // beside it, renamed over the old one. The flags stay changed when the write fails.
    [[nodiscard]] bool Save();

    bool IsDirty() const { return dirty_; }
    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }
    const Bitmap& Bits() const { return bits_; }

  private:
    Bitmap bits_{};
    bool dirty_ = false;
    std::string path_;
};

}  // namespace vosk
