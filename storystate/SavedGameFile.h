#pragma once
// The saved-game file: a 4-byte zero word, the save tag and the comment (each ending in one NUL),
// the int32 "route" value (little-endian), then one zlib stream of text lines. The body is small
// (the variables and the backlog), so it is built and read whole in memory: a save is compressed
// in one pass and written through a temporary file, a load is inflated and checked completely
// before anything reads it.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/Types.h"

namespace vosk {

inline constexpr char kSaveTag[] = "vosk_en 1.00";
// Far above any real save; a body that inflates beyond it is refused as garbage.
inline constexpr size_t kMaxSaveBodyBytes = size_t{64} << 20;
// A compressed body cannot inflate to more than about 1032 times its size: no loadable save file
// is larger than this.
inline constexpr size_t kMaxSaveFileBytes = kMaxSaveBodyBytes;

struct SavedGameHeader {
    std::string tag;
    std::string comment;
    i32 route = 0;
};

// The header bytes of a saved game.
std::string EncodeSaveHeader(const SavedGameHeader& header);
// Reads the header from the start of a file's bytes; false when the word is not 0, a text has no
// NUL or the route is cut off. `bodyOffset` is where the zlib stream starts.
[[nodiscard]] bool ParseSaveHeader(std::span<const u8> file, SavedGameHeader& header,
                                   size_t& bodyOffset);

// Reads the header from the start of a saved game's file, however long its comment (no more of
// the file than the header takes, never more than a loadable file holds), then inflates the body
// after it to its end as a load inflates it, through a small buffer and kept nowhere. False when
// the file cannot be read, its header is malformed or cut off, its save tag is not `tag` (another
// edition's save, which a load refuses), or its body is cut short, corrupt, followed by stray
// bytes or beyond the limits: a save listed as whole also loads.
[[nodiscard]] bool ReadLoadableSaveHeader(const std::string& path, std::string_view tag,
                                          SavedGameHeader& header);

// Compresses the body at the level the file format uses (zlib's default, window 15, memory 8).
bool DeflateSaveBody(const std::string& body, std::string& compressed);
// Inflates a whole zlib stream; false when it is truncated, corrupt, followed by any byte after
// its end, or larger than kMaxSaveBodyBytes.
[[nodiscard]] bool InflateSaveBody(std::span<const u8> compressed, std::string& body);

// Key before the first TAB, value after it; without a TAB the key is the whole line, the value
// empty and the result false. Both views point into `line`.
bool SplitAtTab(std::string_view line, std::string_view& key, std::string_view& value);

// Reads a whole file; false when it cannot be read or exceeds `limit` bytes.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit);

}  // namespace vosk
