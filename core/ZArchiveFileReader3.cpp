/*
 * Reads entries out of a base ".paz" archive, number 0, which may continue in volume files
 * lettered A to Z, and out of patches 1 to 9 whose entries override it. Open mounts each source
 * through AddSource: ReadIndex reads the index and, when a key is set, Blowfish-decrypts it, then
 * OpenVolumes lays the base's volumes end to end, and MergeIndex folds the names into index_.
 * OpenEntry looks a name up, checks that its extent lies in a volume, and prepares one of three
 * paths. The entry is either decrypted whole into memory, XORed with an RC4 key stream built from
 * the archive's byte table, or read plainly. Read then dispatches on the entry's mode to stored
 * reading or zlib inflation. Only one entry is open at a time, its state is reset by CloseEntry,
 * and failures are recorded through Fail with the file name and a cause.
 */
#include "core/ZArchiveFileReader3.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/FileNameCase.h"
#include "core/Rc4.h"
#include "core/TextToolkit.h"

namespace vosk {
namespace {

u32 LoadU32(const u8* p) {
    // The word is little-endian; the top byte is widened so the shift does not reach the sign bit
    // of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24);
}

constexpr u32 kEntryFixedBytes = 24;  // six u32 after the name

}  // namespace

ZArchiveFileReader3::ZArchiveFileReader3(const char* base) {
    // inflate_ starts zeroed, and input_ is the one buffer for compressed chunks, reused by
    // RefillInflateInput for every entry.
    std::memset(&inflate_, 0, sizeof inflate_);
    AllocMemBlock(kPazInflateInputLength, input_, kMemNew);
    if (base) (void)Open(base);  // IsOpen() tells the caller
}

ZArchiveFileReader3::~ZArchiveFileReader3() {
    (void)CloseSources();
}

bool ZArchiveFileReader3::Open(const char* base) {
    (void)Close();
    // Failure records from an earlier open are cleared.
    openFailure_ = {};
    skippedPatches_.clear();
    base_ = base ? base : "";
    // Only the base must mount. For the base "data", the names "data1" to "data9" are tried next
    // in ascending order, and AddSource appends ".paz" to each; a patch that fails does not fail
    // Open.
    if (!AddSource(base_.c_str(), 0)) return false;
    for (u32 n = 1; n <= 9; ++n) AddSource((base_ + std::to_string(n)).c_str(), n);
    return true;
}

bool ZArchiveFileReader3::AddSource(const char* name, u32 number) {
    if (!name || number > 9) return false;
    // The ".paz" name is looked up ignoring case.
    const std::string fileName = FindPathIgnoringCase(std::string(name) + ".paz");
    auto file = std::make_unique<FReader>();
    if (!file->Open(fileName)) {
        // errno is taken right after the failed open, before strerror and the string building can
        // change it.
        const int cause = errno;
        EntryFailure failure{FileNamePart(fileName),
                             std::string("cannot be opened: ") + std::strerror(cause)};
        // A missing patch is no failure: most games have none. One that is there but cannot
        // be read is skipped whole, as a damaged one is.
        if (number == 0)
            openFailure_ = std::move(failure);
        else if (cause != ENOENT)
            skippedPatches_.push_back(std::move(failure));
        return false;
    }
    std::vector<std::pair<std::string, PazEntry>> entries;
    std::string cause;
    // The index is read before the file is stored, so a damaged patch leaves nothing of its own
    // behind.
    if (!ReadIndex(*file, number, entries, cause)) {
        // A damaged base archive leaves nothing mounted; a damaged patch is skipped whole, so
        // none of its entries override the base.
        EntryFailure failure{FileNamePart(fileName), "the index is damaged: " + cause};
        if (number == 0) {
            (void)CloseSources();
            openFailure_ = std::move(failure);
        } else {
            skippedPatches_.push_back(std::move(failure));
        }
        return false;
    }
    // Any earlier list for this number is cleared first; the file itself then becomes the first
    // volume, covering offsets 0 to its size.
    archives_[number].clear();
    const u64 fileSize = file->GetSize();
    archives_[number].push_back({std::move(file), 0, fileSize, FileNamePart(fileName)});
    // Only the base archive continues in volumes; a patch is its own file alone.
    if (number == 0) {
        // Volumes are found before MissingVolume runs, so the end it tests is that of the last
        // volume found.
        OpenVolumes(fileName, number);
        missingVolume_ = MissingVolume(entries);
    }
    MergeIndex(entries, number);
    // ready_ is set once the base has mounted; a patch only reaches this line after the base did.
    ready_ = true;
    return true;
}

bool ZArchiveFileReader3::ReadIndex(FReader& file, u32 number,
                                    std::vector<std::pair<std::string, PazEntry>>& entries,
                                    std::string& cause) {
    const auto fail = [&cause](std::string why) {
        cause = std::move(why);
        return false;
    };
    // The layout is the header of kPazHeaderLength bytes, a word holding the index length, and
    // then the index.
    const u64 fileSize = file.GetSize();
    u8 head[kPazHeaderLength + 4];
    if (file.ReadAt(0, head, sizeof head) != static_cast<i32>(sizeof head))
        return fail("the file is shorter than its " + std::to_string(sizeof head) + "-byte header");
    const u32 length = LoadU32(head + kPazHeaderLength);
    // The test is written as a subtraction from the file size, so that the length plus the header
    // is never computed and cannot overflow.
    if (length > fileSize - sizeof head)
        return fail("its " + std::to_string(length) + " bytes run past the end of the file (" +
                    std::to_string(fileSize) + " bytes)");
    // At least 4 bytes are needed for the count word.
    if (length < 4) return fail("its length " + std::to_string(length) + " is too small");
    MemBlock index;
    if (!AllocMemBlock(length, index, kMemNew))
        return fail("no memory for its " + std::to_string(length) + " bytes");
    if (file.ReadAt(sizeof head, index.pointer, length) != static_cast<i32>(length))
        return fail("its " + std::to_string(length) + " bytes cannot be read");
    // A null key means the index is stored plain. Blowfish works on whole blocks, so a length that
    // is not a multiple of the block size is refused.
    const BlowfishEncryptionKey* key = indexKeys_[KeySlot(number)];
    if (key && !BlowfishDecryptInPlace(key, &index))
        return fail("its length " + std::to_string(length) +
                    " is not a whole number of cipher blocks");

    const u8* data = index.pointer;
    const u32 count = LoadU32(data);
    u32 at = 4;
    std::unique_ptr<MemBlock> table;
    // With byte tables, 256 bytes follow the count, and they are kept per archive for
    // BuildKeyStream.
    if (hasByteTables_) {
        if (length - at < 256) return fail("it is too short for its byte table");
        table = std::make_unique<MemBlock>(256, kMemNew);
        std::memcpy(table->pointer, data + at, 256);
        at += 256;
    }
    // Each entry takes at least a NUL and six words, so the count is bounded by the length.
    if (count > (length - at) / (kEntryFixedBytes + 1))
        return fail("it lists " + std::to_string(count) + " entries, more than its " +
                    std::to_string(length) + " bytes hold");
    entries.reserve(count);
    for (u32 e = 0; e < count; ++e) {
        const u8* nameStart = data + at;
        // The search is limited to the index bytes that remain, so a name without a NUL fails here
        // instead of reading past the index.
        const u8* nul = static_cast<const u8*>(std::memchr(nameStart, 0, length - at));
        if (!nul) return fail("entry " + std::to_string(e) + "'s name has no end");
        const u32 nameLength = static_cast<u32>(nul - nameStart);
        at += nameLength + 1;
        if (length - at < kEntryFixedBytes)
            return fail("entry " + std::to_string(e) + " is cut short");
        const u8* f = data + at;
        at += kEntryFixedBytes;
        PazEntry entry;
        entry.archive = static_cast<i32>(number);
        // The six words are the offset (low word, then high word), size, compressedLength,
        // storedLength, and the mode, whose low 16 bits are kept.
        entry.offset = LoadU32(f) | (u64(LoadU32(f + 4)) << 32);
        entry.size = LoadU32(f + 8);
        entry.compressedLength = LoadU32(f + 12);
        entry.storedLength = LoadU32(f + 16);
        entry.mode = static_cast<u16>(LoadU32(f + 20) & 0xFFFF);
        entries.emplace_back(
            FoldArchiveName(std::string(reinterpret_cast<const char*>(nameStart), nameLength)),
            entry);
    }
    // A table is stored only once the whole index has been read.
    byteTables_[number] = std::move(table);
    return true;
}

// Within the base archive the first entry of a name wins; a patch overrides the base and lower
// patches, and within a patch the last entry of a name wins.
void ZArchiveFileReader3::MergeIndex(std::vector<std::pair<std::string, PazEntry>>& entries,
                                     u32 number) {
    for (auto& [name, entry] : entries) {
        auto found = index_.find(name);
        if (found == index_.end()) {
            index_.emplace(std::move(name), entry);
        } else if (number != 0 && found->second.archive <= static_cast<i32>(number)) {
            found->second = entry;
        }
    }
}

void ZArchiveFileReader3::OpenVolumes(const std::string& fileName, u32 number) {
    VolumeList& volumes = archives_[number];
    // The letter is appended to the whole file name, so "data.paz" is followed by "data.pazA",
    // "data.pazB", and so on. The scan stops at the first name that does not open.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto file = std::make_unique<FReader>();
        const std::string volumeName = FindPathIgnoringCase(fileName + letter);
        if (!file->Open(volumeName)) break;
        const Volume& last = volumes.back();
        const u64 size = file->GetSize();
        // Each volume starts where the previous one ends, so entry offsets form one range across
        // all files. For example, a 1000-byte "data.paz" and a 500-byte "data.pazA" cover 0–999
        // and 1000–1499.
        volumes.push_back(
            {std::move(file), last.start + last.size, size, FileNamePart(volumeName)});
    }
}

// The scan for volumes stops at the first name that does not open, so that one is missing
// when the data runs on past the last file found. The sign is an entry with bytes that starts
// exactly where that file ends: the files are whole up to it (an entry never straddles two
// volumes). An empty entry packed last starts there too, but needs no further file. A file that
// breaks off inside an entry is cut short instead, and no volume is named.
std::string ZArchiveFileReader3::MissingVolume(
    const std::vector<std::pair<std::string, PazEntry>>& entries) const {
    const VolumeList& volumes = archives_[0];
    // letters counts the volumes after the base file; 26 means A to Z were all found, so no
    // further letter exists.
    const size_t letters = volumes.size() - 1;
    if (letters >= 26) return {};
    const u64 end = volumes.back().start + volumes.back().size;
    const bool runsOn = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.second.offset == end && Extent(entry.second) != 0;
    });
    // For example, with the base file and volume A found and an entry with bytes starting at the
    // end of A, the missing name is the front name followed by 'B'.
    return runsOn ? volumes.front().name + static_cast<char>('A' + letters) : std::string();
}

bool ZArchiveFileReader3::CloseSources() {
    (void)CloseEntry();
    for (auto& volumes : archives_) volumes.clear();
    missingVolume_.clear();
    for (auto& table : byteTables_) table.reset();
    index_.clear();
    // The keys and hasByteTables_ are kept, so a later Open uses them again.
    base_.clear();
    ready_ = false;
    return true;
}

u64 ZArchiveFileReader3::Extent(const PazEntry& e) const {
    const bool whole = entryKeys_[KeySlot(e.archive)] != nullptr;
    // This is the number of bytes the entry occupies in its file. It is storedLength when the
    // archive has a whole-entry key or the entry is compressed (mode 1), and size otherwise; a
    // plain mode 0 entry of size 300 takes 300.
    return (whole || e.mode == 1) ? e.storedLength : e.size;
}

// An empty entry may start where a file ends (packed last, nothing follows it): it lies in
// that file.
const ZArchiveFileReader3::Volume* ZArchiveFileReader3::FindVolume(i32 archive, u64 offset,
                                                                   u64 extent) const {
    if (archive < 0 || archive > 9) return nullptr;
    for (const Volume& v : archives_[archive]) {
        if (offset < v.start) continue;
        const u64 at = offset - v.start;
        // For example, with volumes covering 0–999 and 1000–1499, offset 1000 with extent 0 is
        // found in the first volume (at == size), while offset 1000 with a nonzero extent is found
        // in the second.
        if (at < v.size || (extent == 0 && at == v.size)) return &v;
    }
    return nullptr;
}

std::string ZArchiveFileReader3::BaseFileName() const {
    // This name is used in failure messages. With nothing mounted it falls back to the base name
    // plus ".paz".
    if (!archives_[0].empty()) return archives_[0].front().name;
    return base_.empty() ? std::string() : FileNamePart(base_) + ".paz";
}

bool ZArchiveFileReader3::FailCutShort(const Volume& volume, u64 offset, u64 needed) {
    return Fail(volume.name, "data cut short: needs " + std::to_string(needed) +
                                 " bytes at offset " + std::to_string(offset) + ", the file has " +
                                 std::to_string(volume.size));
}

bool ZArchiveFileReader3::FailInVolume(std::string cause) {
    // The current entry's volume is named, or the base file when no volume has been chosen.
    return Fail(volume_ ? volume_->name : BaseFileName(), std::move(cause));
}

bool ZArchiveFileReader3::OpenEntry(const char* name) {
    (void)CloseEntry();
    ClearFailure();
    if (!ready_ || !name) return Fail(BaseFileName(), "no archive is open");
    // The name is folded like the index names and passed through StripFilterPrefix before the
    // lookup.
    std::string folded = StripFilterPrefix(FoldArchiveName(name));
    const auto found = index_.find(folded);
    // A name that is not listed goes through FailAbsent, apart from the other failures.
    if (found == index_.end()) return FailAbsent(BaseFileName(), "not listed");
    const PazEntry& e = found->second;

    const BlowfishEncryptionKey* wholeKey = entryKeys_[KeySlot(e.archive)];
    const MemBlock* table = byteTables_[e.archive].get();
    // Bytes the entry occupies in its volume; an index pointing past the data is refused here.
    const u64 extent = Extent(e);
    const VolumeList& volumes = archives_[e.archive];
    if (volumes.empty()) return Fail(BaseFileName(), "its archive is not open");
    const Volume* volume = FindVolume(e.archive, e.offset, extent);
    // An empty entry whose offset lies in no volume is read against the first volume; no bytes are
    // read from it.
    if (extent == 0 && !volume) volume = &volumes.front();
    if (!volume && e.archive == 0 && !missingVolume_.empty())
        return Fail(BaseFileName(), "volume " + missingVolume_ + " is missing");
    // An offset past every volume is told against the last one, where the data would continue.
    const Volume& told = volume ? *volume : volumes.back();
    if (!volume || e.offset - volume->start + extent > volume->size)
        return FailCutShort(told, e.offset - std::min(e.offset, told.start), extent);
    // Whole-entry decryption reads storedLength bytes, so the data it must yield (compressedLength
    // for mode 1, size otherwise) has to fit in them.
    if (wholeKey && (e.mode == 1 ? e.compressedLength : e.size) > e.storedLength)
        return Fail(volume->name, "cannot decrypt: its data is longer than the stored " +
                                      std::to_string(e.storedLength) + " bytes");

    // The entry's state is only set after every check passes, so a refused entry leaves the reader
    // closed by the CloseEntry above.
    entry_ = e;
    entryName_ = std::move(folded);
    volume_ = volume;
    fileOffset_ = e.offset - volume->start;
    entryOpen_ = true;
    if (wholeKey) {
        if (!LoadWholeEntry(*wholeKey)) {
            (void)CloseEntry();
            return false;
        }
    } else if (table && e.mode == 0) {
        BuildKeyStream(*table);
    }
    // For mode 1, Seek(0) starts inflation through ResetInflate; for the other modes it only sets
    // the position.
    if (!Seek(0)) {
        (void)CloseEntry();
        return false;
    }
    return true;
}

bool ZArchiveFileReader3::LoadWholeEntry(const BlowfishEncryptionKey& key) {
    // whole_ exists even for a length of 0, so that ReadStored and RefillInflateInput take the
    // in-memory path.
    whole_ = std::make_unique<MemBlock>();
    const u32 length = entry_.storedLength;
    if (length && !AllocMemBlock(length, *whole_, kMemNew))
        return FailInVolume("no memory for its " + std::to_string(length) + " bytes");
    if (length &&
        volume_->file->ReadAt(fileOffset_, whole_->pointer, length) != static_cast<i32>(length)) {
        return FailCutShort(*volume_, fileOffset_, length);
    }
    // The stored bytes are decrypted in place; later reads copy from whole_.
    if (!BlowfishDecryptInPlace(key, whole_->pointer, length))
        return FailInVolume("cannot decrypt");
    return true;
}

void ZArchiveFileReader3::BuildKeyStream(const MemBlock& table) {
    const std::string text = MakeEntryKeyText(entryName_, entry_.size, streamKey_);
    u8 key[256];
    for (u32 i = 0; i < 256; ++i) {
        // The text from MakeEntryKeyText is repeated to 256 bytes and XORed with the table byte by
        // byte. For example, with a 10-character text, key[13] is text[3] ^ table[13].
        key[i] = static_cast<u8>(text[i % text.size()] ^ table.pointer[i]);
    }
    Rc4State state;
    Rc4Init(&state, key, 256);
    keyStream_ = std::make_unique<MemBlock>(kPazKeyStreamLength, kMemNew);
    // kPazKeyStreamLength bytes of the stream are computed once per entry, and ReadStored XORs
    // from them at the read position.
    Rc4KeyStream(&state, keyStream_->pointer, kPazKeyStreamLength);
}

bool ZArchiveFileReader3::CloseEntry() {
    // inflateEnd is called only on a stream that inflateInit started.
    if (inflateReady_) inflateEnd(&inflate_);
    inflateReady_ = false;
    whole_.reset();
    keyStream_.reset();
    entry_ = PazEntry{};
    entryName_.clear();
    entryOpen_ = false;
    position_ = 0;
    volume_ = nullptr;
    fileOffset_ = 0;
    compressedFed_ = 0;
    inflateFailed_ = false;
    streamEnded_ = false;
    inflated_.clear();
    // shrink_to_fit gives back the memory of a wholly inflated entry.
    inflated_.shrink_to_fit();
    inflatedWhole_ = false;
    return true;
}

bool ZArchiveFileReader3::ResetInflate() {
    if (inflateReady_) inflateEnd(&inflate_);
    std::memset(&inflate_, 0, sizeof inflate_);
    // Inflation restarts from the first compressed byte, and the output position goes back to 0.
    inflateReady_ = inflateInit(&inflate_) == Z_OK;
    if (!inflateReady_) FailInVolume("inflate failed: it cannot start");
    compressedFed_ = 0;
    position_ = 0;
    inflateFailed_ = false;
    streamEnded_ = false;
    inflated_.clear();
    inflatedWhole_ = false;
    return inflateReady_;
}

bool ZArchiveFileReader3::Seek(u32 position) {
    if (!ready_) return false;
    // With no entry open, only position 0 is accepted.
    if (!entryOpen_) return position == 0;
    if (entry_.mode != 1) {
        // Stored entries accept any position, even one past the size; ReadStored then returns 0.
        position_ = position;
        return true;
    }
    if (inflatedWhole_) {
        if (position > inflated_.size()) return false;
        position_ = position;
        return true;
    }
    // A compressed stream can only be walked forwards: restart it when the target lies behind.
    if (position == 0 || position < position_ || inflateFailed_) {
        if (!ResetInflate()) return false;
    }
    return SkipInflated(position - position_);
}

bool ZArchiveFileReader3::SkipInflated(u32 count) {
    // Bytes are discarded through a 4 KB scratch buffer. Reaching the end or an error before count
    // is used up fails the skip.
    u8 scratch[4096];
    while (count) {
        const i32 n = ReadInflated(scratch, std::min<u32>(count, sizeof scratch));
        if (n <= 0) return false;
        count -= static_cast<u32>(n);
    }
    return true;
}

i32 ZArchiveFileReader3::Read(void* buffer, u32 count) {
    if (!ready_) return -1;
    if (!entryOpen_) return 0;
    u8* out = static_cast<u8*>(buffer);
    switch (entry_.mode) {
        case 0:
            return ReadStored(out, count);
        case 1:
            return ReadInflated(out, count);
        default:
            // Modes other than 0 and 1 read as empty.
            return 0;
    }
}

i32 ZArchiveFileReader3::ReadStored(u8* out, u32 count) {
    if (position_ >= entry_.size) return 0;
    // The count is clamped to what remains; for example, size 100 at position 90 with count 50
    // reads 10.
    const u32 n = std::min(count, entry_.size - position_);
    if (whole_) {
        std::memcpy(out, whole_->pointer + position_, n);
    } else {
        const i32 got = volume_->file->ReadAt(fileOffset_ + position_, out, n);
        // A short read records the failure but still hands over the bytes that arrived; only a
        // negative result returns -1.
        if (got < static_cast<i32>(n)) FailCutShort(*volume_, fileOffset_ + position_, n);
        if (got < 0) return -1;
        if (keyStream_) {
            // The key stream is applied from the entry position the bytes came from.
            XorWithKeyStream(out, static_cast<u32>(got), keyStream_->pointer, kPazKeyStreamLength,
                             position_);
        }
        position_ += static_cast<u32>(got);
        return got;
    }
    position_ += n;
    return static_cast<i32>(n);
}

bool ZArchiveFileReader3::RefillInflateInput() {
    // Compressed bytes run up to compressedLength when they are held in memory, and up to
    // storedLength when read from the file, in chunks of at most kPazInflateInputLength.
    const u32 available = whole_ ? entry_.compressedLength : entry_.storedLength;
    if (compressedFed_ >= available) return false;
    const u32 n = std::min(kPazInflateInputLength, available - compressedFed_);
    if (whole_) {
        // In memory, inflate reads straight from whole_ with no copy.
        inflate_.next_in = whole_->pointer + compressedFed_;
    } else {
        if (volume_->file->ReadAt(fileOffset_ + compressedFed_, input_.pointer, n) !=
            static_cast<i32>(n)) {
            return FailCutShort(*volume_, fileOffset_ + compressedFed_, n);
        }
        inflate_.next_in = input_.pointer;
    }
    inflate_.avail_in = n;
    compressedFed_ += n;
    return true;
}

// A failure after some bytes were produced hands those bytes over first and reports -1 on the
// next call; the end of the stream reads as 0.
i32 ZArchiveFileReader3::ReadInflated(u8* out, u32 count) {
    if (inflateFailed_ && !inflatedWhole_) return -1;
    if (!inflateReady_) return -1;
    // The first read from the start that asks for less than the entry, when the entry is within
    // kPazWholeInflateLimit, inflates the whole entry into memory so that later backward seeks
    // need no restart. A read of the whole entry at once streams straight into the caller's buffer
    // instead.
    if (!inflatedWhole_ && position_ == 0 && count < entry_.size &&
        entry_.size <= kPazWholeInflateLimit)
        (void)InflateWhole();
    if (inflatedWhole_) {
        // inflated_ may be shorter than size when inflation stopped early, so n is measured
        // against what it holds.
        const u32 n = std::min<u32>(count, static_cast<u32>(inflated_.size()) - position_);
        if (n == 0 && inflateFailed_) return -1;
        if (n) std::memcpy(out, inflated_.data() + position_, n);
        position_ += n;
        return static_cast<i32>(n);
    }
    const u32 produced = InflateInto(out, count);
    position_ += produced;
    if (produced == 0 && inflateFailed_) return -1;
    return static_cast<i32>(produced);
}

// Without the memory for it the entry is read piece by piece as before.
bool ZArchiveFileReader3::InflateWhole() {
    try {
        inflated_.resize(entry_.size);
    } catch (const std::bad_alloc&) {
        inflated_.clear();
        return false;
    }
    // The compressed bytes in one piece too: inflate then runs as over a buffer in memory.
    std::vector<u8> compressed;
    // The bytes are read in one piece only when nothing has been fed yet. If that read fails,
    // next_in is never set and InflateInto falls back to chunked refills.
    if (!whole_ && compressedFed_ == 0 && inflate_.avail_in == 0 &&
        entry_.storedLength <= kPazWholeInflateLimit) {
        const u32 length = entry_.storedLength;
        compressed.resize(length);
        if (length > 0 && volume_->file->ReadAt(fileOffset_, compressed.data(), length) ==
                              static_cast<i32>(length)) {
            inflate_.next_in = compressed.data();
            inflate_.avail_in = length;
            compressedFed_ = length;
        }
    }
    // The buffer is shrunk to the bytes inflation actually produced.
    inflated_.resize(InflateInto(inflated_.data(), entry_.size));
    // Nothing may point into the compressed copy once it is gone.
    inflate_.next_in = nullptr;
    inflate_.avail_in = 0;
    // This flag is set even after a failure partway; ReadInflated then serves the bytes produced
    // and reports -1 once they are used up.
    inflatedWhole_ = true;
    return true;
}

u32 ZArchiveFileReader3::InflateInto(u8* out, u32 count) {
    inflate_.next_out = out;
    inflate_.avail_out = count;
    while (inflate_.avail_out && !streamEnded_) {
        // Running out of compressed input records a cause only when none is recorded yet, such as
        // a cut-short refill.
        if (inflate_.avail_in == 0 && !RefillInflateInput()) {
            inflateFailed_ = true;
            if (LastFailure().cause.empty())
                FailInVolume("inflate failed: the compressed data ends before the stream does");
            break;
        }
        // Z_BUF_ERROR only means no progress was possible, so the loop goes on and refills.
        const int result = inflate(&inflate_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
            // The stream's end stops the loop; ending short of the entry's size is recorded as a
            // failure.
            if (inflate_.total_out < entry_.size)
                FailInVolume("inflate failed: the stream ends after " +
                             std::to_string(inflate_.total_out) + " of its " +
                             std::to_string(entry_.size) + " bytes");
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            inflateFailed_ = true;
            FailInVolume(std::string("inflate failed: ") +
                         (inflate_.msg ? inflate_.msg : zError(result)));
            break;
        }
    }
    // The result is the number of bytes written to out.
    return count - inflate_.avail_out;
}

std::unique_ptr<FileReader> ZArchiveFileReader3::Clone() {
    auto clone = std::make_unique<ZArchiveFileReader3>();
    // The keys and the table setting are copied, and the clone opens the same base on its own,
    // with its own files and no entry open.
    clone->indexKeys_ = indexKeys_;
    clone->entryKeys_ = entryKeys_;
    clone->streamKey_ = streamKey_;
    clone->hasByteTables_ = hasByteTables_;
    if (!base_.empty()) (void)clone->Open(base_.c_str());
    return clone;
}

void ZArchiveFileReader3::CreateByteTables() {
    // This affects indexes read at the next Open, and it clears the first whole-entry key slot, so
    // those entries are no longer read through whole-entry decryption.
    hasByteTables_ = true;
    entryKeys_[0] = nullptr;
}

}  // namespace vosk
