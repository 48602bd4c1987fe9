#pragma once
// Reader of ".paz" archives: the base archive (source 0) and patch archives 1 to 9, whose
// entries override those of the same name. The base archive's data may continue in volumes
// named by its file name with "A", "B", ... appended; offsets count through the volumes as one
// file. Indexes are Blowfish-enciphered when the reader holds an index key; entries are stored,
// zlib-compressed, enciphered whole with Blowfish, or XORed with a per-entry RC4 key stream
// (archives that carry byte tables).
#include <zlib.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Blowfish.h"
#include "core/FileHandle.h"
#include "core/FileReader.h"
#include "core/MemBlock.h"

namespace vosk {

struct PazEntry {
    i32 archive = 0;
    u32 size = 0;
    u64 offset = 0;
    u16 mode = 0;
    u32 compressedLength = 0;
    u32 storedLength = 0;
};

inline constexpr u32 kPazHeaderLength = 32;
inline constexpr u32 kPazKeyStreamLength = 65536;
inline constexpr u32 kPazInflateInputLength = 65536;
// A compressed entry up to this size read in pieces is inflated whole on the first read: inflate
// called piece by piece spends about a tenth more on copying its window and on matches that reach
// back into it.
inline constexpr u32 kPazWholeInflateLimit = 16u << 20;

class ZArchiveFileReader3 : public FileReader {
  public:
    explicit ZArchiveFileReader3(const char* base = nullptr);
    ~ZArchiveFileReader3() override;

    // Mounts base + ".paz" as archive 0 and base + "1" ... "9" + ".paz" as patches.
    [[nodiscard]] bool Open(const char* base) override;
    // Loads name + ".paz" as archive `number`.
    bool AddSource(const char* name, u32 number) override;
    [[nodiscard]] bool CloseSources() override;
    [[nodiscard]] bool OpenEntry(const char* name) override;
    using FileReader::OpenEntry;
    u32 GetEntryMode() override { return entry_.mode; }
    i32 Read(void* buffer, u32 count) override;
    [[nodiscard]] bool Seek(u32 position) override;
    [[nodiscard]] bool CloseEntry() override;
    [[nodiscard]] bool Close() override { return CloseSources(); }
    u32 GetSize() override { return entry_.size; }
    // A reader over the same archives with the same keys (and byte tables, refilled from the
    // indexes as it opens them).
    std::unique_ptr<FileReader> Clone() override;
    const std::string& GetName() const override { return entryName_; }
    std::string EntryFile() const override { return volume_ ? volume_->name : std::string(); }

    // Gives the reader byte tables (filled from each index as it loads) and drops the
    // whole-entry key of archive 0.
    void CreateByteTables();
    bool HasByteTables() const { return hasByteTables_; }

    // The reader does not own its keys; they must outlive it.
    void SetIndexKey(const BlowfishEncryptionKey* key) { indexKeys_[0] = key; }
    void SetEntryKey(const BlowfishEncryptionKey* key) { entryKeys_[0] = key; }
    void SetPatchIndexKey(const BlowfishEncryptionKey* key) { indexKeys_[1] = key; }
    void SetPatchEntryKey(const BlowfishEncryptionKey* key) { entryKeys_[1] = key; }
    // The data key that per-entry key streams are made with.
    void SetStreamKey(const std::string& key) { streamKey_ = key; }

    bool IsReady() const { return ready_; }
    // The base archive's volume that its data runs on into but that is not there ("se.pazB");
    // empty when none is missing.
    const std::string& MissingVolumeName() const { return missingVolume_; }
    const std::map<std::string, PazEntry>& Entries() const { return index_; }
    // Why the last Open failed: the base archive's file name and the cause.
    const EntryFailure& OpenFailure() const { return openFailure_; }
    // The patches the last Open skipped whole for a damaged index, each with its cause; their
    // entries come from the archives below them.
    const std::vector<EntryFailure>& SkippedPatches() const { return skippedPatches_; }

  private:
    struct Volume {
        std::unique_ptr<FReader> file;
        u64 start = 0;
        u64 size = 0;
        std::string name;  // the file's own name, without its folder, as failures name it
    };
    using VolumeList = std::vector<Volume>;

    static int KeySlot(i32 archive) { return archive == 0 ? 0 : 1; }
    // False, with the cause, when the index does not read whole.
    [[nodiscard]] bool ReadIndex(FReader& file, u32 number,
                                 std::vector<std::pair<std::string, PazEntry>>& entries,
                                 std::string& cause);
    void MergeIndex(std::vector<std::pair<std::string, PazEntry>>& entries, u32 number);
    void OpenVolumes(const std::string& fileName, u32 number);
    std::string MissingVolume(const std::vector<std::pair<std::string, PazEntry>>& entries) const;
    // Bytes the entry occupies in its archive's files.
    u64 Extent(const PazEntry& e) const;
    // The volume of the archive in which `offset` lies, or null; an empty entry's may be the end.
    const Volume* FindVolume(i32 archive, u64 offset, u64 extent) const;
    // The base archive's file name, where an entry that is not listed was looked for.
    std::string BaseFileName() const;
    bool FailCutShort(const Volume& volume, u64 offset, u64 needed);
    bool FailInVolume(std::string cause);
    [[nodiscard]] bool LoadWholeEntry(const BlowfishEncryptionKey& key);
    void BuildKeyStream(const MemBlock& table);
    bool ResetInflate();
    bool SkipInflated(u32 count);
    i32 ReadStored(u8* out, u32 count);
    i32 ReadInflated(u8* out, u32 count);
    u32 InflateInto(u8* out, u32 count);
    [[nodiscard]] bool InflateWhole();
    [[nodiscard]] bool RefillInflateInput();

    std::map<std::string, PazEntry> index_;
    std::string base_;
    std::array<VolumeList, 10> archives_;
    std::string missingVolume_;
    EntryFailure openFailure_;
    std::vector<EntryFailure> skippedPatches_;
    bool ready_ = false;

    // The open entry.
    PazEntry entry_;
    std::string entryName_;
    bool entryOpen_ = false;
    u32 position_ = 0;  // bytes delivered so far (inflated bytes for mode 1)
    const Volume* volume_ = nullptr;
    u64 fileOffset_ = 0;  // entry offset within the volume in use
    u32 compressedFed_ = 0;
    bool inflateFailed_ = false;
    bool streamEnded_ = false;

    std::vector<u8> inflated_;  // the entry inflated whole, when read in pieces
    bool inflatedWhole_ = false;

    z_stream inflate_;
    bool inflateReady_ = false;
    MemBlock input_;
    std::unique_ptr<MemBlock> whole_;  // the entry held whole, deciphered
    std::unique_ptr<MemBlock> keyStream_;

    std::array<const BlowfishEncryptionKey*, 2> indexKeys_{};
    std::array<const BlowfishEncryptionKey*, 2> entryKeys_{};
    // One table per archive: each patch brings its own in its index.
    bool hasByteTables_ = false;
    std::array<std::unique_ptr<MemBlock>, 10> byteTables_;
    std::string streamKey_;
};

}  // namespace vosk
