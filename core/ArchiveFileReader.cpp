/*
 * Reads ".pak" archives. Open opens base + ".pak" and has the format subclass's LoadIndex fill a
 * map from exact name to offset and size. OpenEntry looks a name up and resets the position. Read
 * reads from the shared file at the entry's offset plus the position. The two LoadIndex versions
 * differ only in index layout and in where offsets count from.
 */
#include "core/ArchiveFileReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/TextToolkit.h"

namespace vosk {
namespace {

// Little-endian; only the top byte is widened to u32, because shifting a promoted int left by 24
// could reach the sign bit.
u32 LoadU32(const u8* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24);
}

bool ReadU32(FReader& file, u64 offset, u32& value) {
    u8 b[4];
    if (file.ReadAt(offset, b, 4) != 4) return false;
    value = LoadU32(b);
    return true;
}

// The check is written as a subtraction so that offset + length cannot overflow; for example,
// fileSize 100, offset 90 and length 20 fail.
bool ReadBytes(FReader& file, u64 offset, u64 fileSize, u32 length, std::vector<u8>& out) {
    if (offset > fileSize || length > fileSize - offset) return false;
    out.resize(length);
    return length == 0 || file.ReadAt(offset, out.data(), length) == static_cast<i32>(length);
}

}  // namespace

bool PakFileReaderBase::Open(const char* base) {
    (void)Close();
    if (!base || !file_.Open(std::string(base) + ".pak")) return false;
    // A damaged index closes the file and clears everything, so no partly filled index stays
    // behind.
    if (!LoadIndex(file_, file_.GetSize(), index_)) {
        (void)CloseSources();
        return false;
    }
    return true;
}

bool PakFileReaderBase::CloseSources() {
    (void)CloseEntry();
    file_.Close();
    index_.clear();
    entry_ = {};
    name_.clear();
    return true;
}

bool PakFileReaderBase::OpenEntry(const char* name) {
    ClearFailure();
    if (!file_.IsOpen() || !name)
        return Fail(FileNamePart(file_.GetFileName()), "no archive is open");
    const auto found = index_.find(name);
    if (found == index_.end()) return FailAbsent(FileNamePart(file_.GetFileName()), "not listed");
    entry_ = found->second;
    name_ = name;
    return Seek(0);
}

// Reads run on past the entry's end, as the format's readers always did.
i32 PakFileReaderBase::Read(void* buffer, u32 count) {
    if (!file_.IsOpen()) return -1;
    const i32 n = file_.ReadAt(entry_.offset + position_, buffer, count);
    // Only positive counts move the position, so a failed read leaves it unchanged.
    if (n > 0) position_ += static_cast<u32>(n);
    return n;
}

bool PakFileReaderBase::Seek(u32 position) {
    if (!file_.IsOpen()) return false;
    position_ = position;
    return true;
}

bool ArchiveFileReader::LoadIndex(FReader& file, u64 fileSize,
                                  std::map<std::string, Place>& index) {
    u32 count = 0;
    if (!ReadU32(file, 0, count)) return false;
    u64 at = 4;
    std::vector<std::pair<std::string, Place>> entries;
    std::vector<u8> record;
    for (u32 e = 0; e < count; ++e) {
        u32 length = 0;
        if (!ReadU32(file, at, length) || !ReadBytes(file, at + 4, fileSize, length, record))
            return false;
        at += 4 + u64(length);
        const auto nul = std::find(record.begin(), record.end(), u8{0});
        // Past the NUL, 8 more bytes (offset, size) are needed, so end - nul must be at least 9,
        // counting the NUL itself.
        if (nul == record.end() || record.end() - nul < 9) return false;
        const u8* fields = &*nul + 1;
        entries.push_back(
            {std::string(record.begin(), nul), {LoadU32(fields), LoadU32(fields + 4)}});
    }
    // The end of the index is known only after every record, hence the second pass; for example,
    // count 2 and record lengths 12 and 14 give at = 38, so offset 0 becomes 38. A repeated name
    // keeps its last place.
    for (auto& [name, place] : entries) {
        place.offset += at;  // offsets count from the end of the index
        index[name] = place;
    }
    return true;
}

bool ArchiveFileReader2::LoadIndex(FReader& file, u64 fileSize,
                                   std::map<std::string, Place>& index) {
    u32 length = 0;
    std::vector<u8> data;
    // The whole index is read in one go: its first word is the entry count, then the entries.
    if (!ReadU32(file, 0, length) || length < 4 || !ReadBytes(file, 4, fileSize, length, data))
        return false;
    const u32 count = LoadU32(data.data());
    size_t at = 4;
    for (u32 e = 0; e < count; ++e) {
        const auto nameEnd = std::find(data.begin() + at, data.end(), u8{0});
        // After the NUL come six words (24 bytes), so 25 bytes from the NUL are required; the
        // offset is word 0 and the size word 2, used as stored.
        if (nameEnd == data.end() || data.end() - nameEnd < 25) return false;
        const u8* fields = &*nameEnd + 1;
        index[std::string(data.begin() + at, nameEnd)] = {LoadU32(fields), LoadU32(fields + 8)};
        at = static_cast<size_t>(nameEnd - data.begin()) + 25;
    }
    return true;
}

}  // namespace vosk
