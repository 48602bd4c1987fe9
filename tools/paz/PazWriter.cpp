/*
 * Packs named entries into .paz archive files. Write passes each entry through optional RC4
 * wrapping under a per-entry key text, then optional zlib compression, then either Blowfish or a
 * table-derived RC4 key stream. It then builds the index from the results, gives every entry an
 * offset across one or more volume files and writes them. LayoutForKind and DataKeyForEntry choose
 * keys and tables for an archive kind and an entry name. Add only queues entries; nothing is
 * transformed until Write.
 */
#include "tools/paz/PazWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/ArchiveSet.h"
#include "core/Blowfish.h"
#include "core/FileReader.h"
#include "core/Rc4.h"
#include "core/ZArchiveFileReader3.h"

namespace vosk::paz {
namespace {

constexpr char kHeaderText[] = "vosk paz archive";

void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// Sizes the buffer to zlib's worst case, then shrinks it to the length compress2 reports back
// through `length`.
std::vector<u8> Compress(const std::vector<u8>& data) {
    uLongf length = compressBound(data.size());
    std::vector<u8> out(length);
    compress2(out.data(), &length, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

// Copies the data into a MemBlock only when it is non-empty, enciphers the block under the key
// row, and replaces the vector with the sealed block's bytes and size.
void BlowfishEncipher(std::vector<u8>& data, const ArchiveKeys::KeyRow& row) {
    BlowfishEncryptionKey key;
    key.SetKey(row.data(), static_cast<i32>(row.size()));
    MemBlock block;
    if (!data.empty()) {
        AllocMemBlock(static_cast<u32>(data.size()), block, kMemNew);
        std::memcpy(block.pointer, data.data(), data.size());
    }
    auto sealed = BlowfishEncryptToBlock(&block, &key);
    data.assign(sealed->pointer, sealed->pointer + sealed->size);
}

// RC4 is symmetric, so this wrap is the same operation the reader performs to unwrap it.
void Rc4Wrap(std::vector<u8>& data, const std::string& keyText) {
    Rc4State state;
    Rc4Init(&state, reinterpret_cast<const u8*>(keyText.data()), static_cast<i32>(keyText.size()));
    Rc4Crypt(&state, data.data(), static_cast<u32>(data.size()));
}

// The same key stream the reader builds for archives with byte tables.
void XorEntryKeyStream(std::vector<u8>& data, const std::string& foldedName, u32 size,
                       const std::string& streamKey, const std::array<u8, 256>& table) {
    // The 256-byte RC4 key repeats the key text cyclically and XORs each byte with the table's
    // byte at the same position: key[i] uses text[i % text.size()] and table[i].
    const std::string text = MakeEntryKeyText(foldedName, size, streamKey);
    u8 key[256];
    for (u32 i = 0; i < 256; ++i) key[i] = static_cast<u8>(text[i % text.size()] ^ table[i]);
    Rc4State state;
    Rc4Init(&state, key, 256);
    // Only kPazKeyStreamLength bytes of stream are produced, and XorWithKeyStream is given that
    // length together with the data's own size, starting at offset 0.
    std::vector<u8> stream(kPazKeyStreamLength);
    Rc4KeyStream(&state, stream.data(), kPazKeyStreamLength);
    XorWithKeyStream(data.data(), static_cast<u32>(data.size()), stream.data(), kPazKeyStreamLength,
                     0);
}

// One entry after its transforms. size is the delivered length before compression.
// compressedLength is the stored length before Blowfish. stored holds the final bytes, and offset
// is the position counted over all volumes together.
struct PackedEntry {
    std::string foldedName;
    u32 size = 0;
    u32 compressedLength = 0;
    u32 mode = 0;
    std::vector<u8> stored;
    u64 offset = 0;
};

// Truncates and writes in one go; checking the stream after close() catches an open failure as
// well as a write failure.
bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

PazWriter::PazWriter(ArchiveLayout layout) : layout_(std::move(layout)) {}

// Only queues the entry; names are folded and data transformed in Write, which is const and can be
// called again.
void PazWriter::Add(const std::string& name, std::vector<u8> data, EntryOptions options) {
    entries_.push_back({name, std::move(data), std::move(options)});
}

bool PazWriter::Write(const std::string& base, std::string* error) const {
    std::vector<PackedEntry> packed;
    packed.reserve(entries_.size());
    for (const Entry& e : entries_) {
        PackedEntry p;
        p.foldedName = FoldArchiveName(e.name);
        // Works on a copy so the queued entry stays untouched and Write can repeat.
        std::vector<u8> delivered = e.data;
        if (e.options.dataKey) {
            Rc4Wrap(delivered, MakeEntryKeyText(p.foldedName, static_cast<u32>(delivered.size()),
                                                *e.options.dataKey));
        }
        // RC4 keeps the length, so size is the entry's original length, the same value the key
        // text above was made with.
        p.size = static_cast<u32>(delivered.size());
        // Mode 1 means zlib and mode 0 stored; size keeps the uncompressed length for the reader.
        p.mode = e.options.compress ? 1 : 0;
        p.stored = e.options.compress ? Compress(delivered) : std::move(delivered);
        p.compressedLength = static_cast<u32>(p.stored.size());
        // An entry key takes precedence over a byte table, and the key stream is applied only to
        // stored (mode 0) entries; compressed entries keep their plain zlib output.
        if (layout_.entryKey) {
            BlowfishEncipher(p.stored, *layout_.entryKey);
        } else if (layout_.byteTable && p.mode == 0) {
            XorEntryKeyStream(p.stored, p.foldedName, p.size, layout_.streamKey,
                              *layout_.byteTable);
        }
        packed.push_back(std::move(p));
    }

    // The index: count, optional byte table, then name, offset, sizes and mode per entry.
    u32 indexLength = 4 + (layout_.byteTable ? 256 : 0);
    // Each entry costs its folded name, a NUL and six u32 fields (24 bytes); for example "a.png"
    // adds 5 + 1 + 24 = 30.
    for (const PackedEntry& p : packed)
        indexLength += static_cast<u32>(p.foldedName.size()) + 1 + 24;
    // Blowfish works in 8-byte blocks, so with an index key the length is rounded up to a multiple
    // of 8, for example 30 becomes 32.
    if (layout_.indexKey) indexLength = (indexLength + 7) & ~7u;

    // Lay the data out over the files: an entry never straddles two volumes.
    std::vector<std::vector<u8>> files(1);
    // Data begins after the fixed header, the 4-byte index length and the index, all of them in
    // the first file.
    const u64 dataStart = kPazHeaderLength + 4 + indexLength;
    // fileStart is the global offset where the current file begins; fileFill is how far that file
    // is filled, and it starts past the header in the first file.
    u64 fileStart = 0, fileFill = dataStart;
    std::vector<std::vector<const PackedEntry*>> placed(1);
    for (PackedEntry& p : packed) {
        // A new volume starts only when the current file already holds data and this entry would
        // push it past volumeSize, so an oversized entry still goes whole into an empty file.
        // Example: volumeSize 1000, dataStart 200, entries of 500 and 400. The first fits (fill
        // 700), but the second would reach 1100, so it opens volume A at global offset 700.
        if (layout_.volumeSize && fileFill > (placed.size() == 1 ? dataStart : 0) &&
            fileFill + p.stored.size() > layout_.volumeSize) {
            fileStart += fileFill;
            fileFill = 0;
            placed.emplace_back();
        }
        // Offsets are global across volumes, so the index stores them as two u32 halves.
        p.offset = fileStart + fileFill;
        fileFill += p.stored.size();
        placed.back().push_back(&p);
    }

    std::vector<u8> index;
    PutU32(index, static_cast<u32>(packed.size()));
    if (layout_.byteTable)
        index.insert(index.end(), layout_.byteTable->begin(), layout_.byteTable->end());
    for (const PackedEntry& p : packed) {
        index.insert(index.end(), p.foldedName.begin(), p.foldedName.end());
        index.push_back(0);
        // Low half first, then the high half of the 64-bit offset.
        PutU32(index, static_cast<u32>(p.offset));
        PutU32(index, static_cast<u32>(p.offset >> 32));
        PutU32(index, p.size);
        PutU32(index, p.compressedLength);
        PutU32(index, static_cast<u32>(p.stored.size()));
        PutU32(index, p.mode);
    }
    if (layout_.indexKey) BlowfishEncipher(index, *layout_.indexKey);

    std::vector<u8>& head = files[0];
    // The header text is copied without its NUL into a zero-filled kPazHeaderLength block,
    // followed by the u32 length of the possibly enciphered index.
    head.assign(kPazHeaderLength, 0);
    std::memcpy(head.data(), kHeaderText, sizeof kHeaderText - 1);
    PutU32(head, static_cast<u32>(index.size()));
    head.insert(head.end(), index.begin(), index.end());
    // placed holds one list per file; file 0 already holds the header and index, so its entries
    // come after them.
    files.resize(placed.size());
    for (size_t f = 0; f < placed.size(); ++f) {
        for (const PackedEntry* p : placed[f])
            files[f].insert(files[f].end(), p->stored.begin(), p->stored.end());
    }

    const std::string fileName = base + ".paz";
    for (size_t f = 0; f < files.size(); ++f) {
        // Volumes append a letter to the base name: file 1 is base.pazA, file 2 is base.pazB.
        const std::string path = f == 0 ? fileName : fileName + static_cast<char>('A' + f - 1);
        if (!WriteFile(path, files[f], error)) return false;
    }
    // A volume left over from an earlier, larger archive would be read as a continuation.
    std::remove((fileName + static_cast<char>('A' + files.size() - 1)).c_str());
    return true;
}

// Only archive 0 gets the index key, plus the entry key for kinds without byte tables; patch
// archives get the stream key and, for byte-table kinds, a table.
ArchiveLayout LayoutForKind(int kind, int archiveNumber, const ArchiveKeys& keys) {
    ArchiveLayout layout;
    layout.streamKey = keys.dataKeys[kArchiveDataKey];
    if (ArchiveKindHasByteTables(kind)) {
        // The table's contents are free; the reader takes them from the index.
        std::array<u8, 256> table;
        // Any table content works because Write stores it in the index; the formula only includes
        // the archive number.
        for (u32 i = 0; i < 256; ++i) table[i] = static_cast<u8>(i * 167 + 13 + archiveNumber);
        layout.byteTable = table;
    }
    if (archiveNumber == 0) {
        const int row = ArchiveKeyRow(kind);
        layout.indexKey = keys.indexKeys[row];
        if (!ArchiveKindHasByteTables(kind)) layout.entryKey = keys.entryKeys[row];
    }
    return layout;
}

std::optional<std::string> DataKeyForEntry(int kind, const std::string& name,
                                           const ArchiveKeys& keys) {
    // The name is folded first so that the suffix test sees the same form the reader uses.
    auto endsWith = [&](const char* suffix) {
        const std::string folded = FoldArchiveName(name);
        const size_t n = std::strlen(suffix);
        return folded.size() >= n && folded.compare(folded.size() - n, n, suffix) == 0;
    };
    // Pictures get the picture key in any kind, scripts only in scr, and sounds only in the four
    // sound kinds checked below; every other entry gets no key.
    if (endsWith(".png")) return keys.dataKeys[kPictureDataKey];
    if (kind == kArchiveScr && endsWith(".sc")) return keys.dataKeys[kScriptDataKey];
    const bool soundKind =
        kind == kArchiveBgm || kind == kArchiveVoice || kind == kArchiveSe || kind == kArchiveSe2;
    if (soundKind && (endsWith(".ogg") || endsWith(".wav") || endsWith(".saf"))) {
        return keys.dataKeys[kSoundDataKey];
    }
    return std::nullopt;
}

}  // namespace vosk::paz
