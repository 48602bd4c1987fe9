#pragma once
// The keys archives and data are read with: ten index-key rows and ten whole-entry-key rows
// (32 bytes each) and the four 8-character data keys. Built-in defaults; a key file beside the
// archives may replace any of them.
#include <array>
#include <string>

#include "core/Types.h"

namespace vosk {

inline constexpr char kArchiveKeyFileName[] = "archive-keys.txt";
inline constexpr u32 kArchiveKeyLength = 32;

// The RC4 key "system.dat" files of the released game are enciphered with.
inline constexpr char kDefaultVariableFileKey[] = "qelmar";

enum DataKeySlot {
    kScriptDataKey = 0,
    kSoundDataKey = 1,
    kPictureDataKey = 2,
    kArchiveDataKey = 3
};

struct ArchiveKeys {
    using KeyRow = std::array<u8, kArchiveKeyLength>;
    std::array<KeyRow, 10> indexKeys{};
    std::array<KeyRow, 10> entryKeys{};
    std::array<std::string, 4> dataKeys;
    std::string variableFileKey;  // RC4 key of "system.dat"

    static ArchiveKeys Defaults();

    // Reads overrides from a text file of "name TAB value" lines: "indexKey0".."indexKey9" and
    // "entryKey0".."entryKey9" with 64 hexadecimal digits, "scriptKey", "soundKey",
    // "pictureKey" and "archiveKey" with 8 printable characters, "variableFileKey" with 1 to 32. A
    // missing file changes nothing and succeeds. Valid lines are applied even when others are
    // not; then the result is false and `error` names the file once and the bad lines by number
    // and key name (never by value).
    [[nodiscard]] bool LoadOverrides(const std::string& path, std::string* error = nullptr);
};

}  // namespace vosk
