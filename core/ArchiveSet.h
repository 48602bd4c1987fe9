#pragma once
// The ten global archive readers, reached by kind index: 0 "scr", 1 and 2 "bg", 3 "st",
// 4 "sys", 5 "bgm", 6 "voice", 7 and 8 "se", 9 "mov".
#include <array>
#include <memory>
#include <string>

#include "core/ArchiveKeys.h"
#include "core/Blowfish.h"
#include "core/ZArchiveFileReader3.h"

namespace vosk {

enum ArchiveKind {
    kArchiveScr = 0,
    kArchiveBg = 1,
    kArchiveBg2 = 2,
    kArchiveSt = 3,
    kArchiveSys = 4,
    kArchiveBgm = 5,
    kArchiveVoice = 6,
    kArchiveSe = 7,
    kArchiveSe2 = 8,
    kArchiveMov = 9,
};
inline constexpr int kArchiveKindCount = 10;

// The archive's base name for a kind ("bg" for 1 and 2), or null outside 0 to 9.
const char* ArchiveKindName(int kind);
// The key row a kind's reader takes: the kind itself, but 1 for 2 and 7 for 8.
int ArchiveKeyRow(int kind);
// Only the "mov" reader carries byte tables (and so no whole-entry key).
bool ArchiveKindHasByteTables(int kind);

class ArchiveSet {
  public:
    ArchiveSet();
    ~ArchiveSet();

    // Gives every reader its keys and opens "<folder>/<kind>.paz" with its patches, in kind
    // order. Stops at the first archive that does not open; `FailedKind` names it.
    [[nodiscard]] bool Open(const std::string& folder, const ArchiveKeys& keys);
    void Close();
    int FailedKind() const { return failedKind_; }
    // The file of the archive that did not open and why.
    const EntryFailure& Failure() const { return failure_; }

    // The reader of a kind, or null outside 0 to 9.
    ZArchiveFileReader3* Get(int kind);
    const ArchiveKeys& Keys() const { return keys_; }

  private:
    ArchiveKeys keys_;
    std::array<BlowfishEncryptionKey, kArchiveKindCount> indexKeys_;
    std::array<BlowfishEncryptionKey, kArchiveKindCount> entryKeys_;
    std::array<std::unique_ptr<ZArchiveFileReader3>, kArchiveKindCount> readers_;
    int failedKind_ = -1;
    EntryFailure failure_;
};

}  // namespace vosk
