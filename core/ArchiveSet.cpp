/*
 * Opens one archive reader for each of the ten kinds and hands them out by kind. Each kind gets
 * its own index and entry key objects, built from the key row its kind maps to. Its reader keeps
 * pointers to those objects, so the key arrays must outlive the readers. Open fails as a whole:
 * the first archive that does not open closes every reader opened before it and records which kind
 * failed and why.
 */
#include "core/ArchiveSet.h"

namespace vosk {

const char* ArchiveKindName(int kind) {
    static const char* const kNames[kArchiveKindCount] = {"scr", "bg",    "bg", "st", "sys",
                                                          "bgm", "voice", "se", "se", "mov"};
    return (kind >= 0 && kind < kArchiveKindCount) ? kNames[kind] : nullptr;
}

int ArchiveKeyRow(int kind) {
    if (kind == kArchiveBg2) return kArchiveBg;
    if (kind == kArchiveSe2) return kArchiveSe;
    return kind;
}

bool ArchiveKindHasByteTables(int kind) {
    return kind == kArchiveMov;
}

ArchiveSet::ArchiveSet() = default;

// Readers go before the keys they point at.
ArchiveSet::~ArchiveSet() {
    Close();
}

bool ArchiveSet::Open(const std::string& folder, const ArchiveKeys& keys) {
    // Readers are released before SetKey below replaces the key blocks they point at.
    Close();
    keys_ = keys;
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        const int row = ArchiveKeyRow(kind);
        indexKeys_[kind].SetKey(keys_.indexKeys[row].data(), kArchiveKeyLength);
        entryKeys_[kind].SetKey(keys_.entryKeys[row].data(), kArchiveKeyLength);
        auto reader = std::make_unique<ZArchiveFileReader3>();
        reader->SetIndexKey(&indexKeys_[kind]);
        if (ArchiveKindHasByteTables(kind)) {
            reader->CreateByteTables();
        } else {
            reader->SetEntryKey(&entryKeys_[kind]);
        }
        // Every kind shares the one stream key.
        reader->SetStreamKey(keys_.dataKeys[kArchiveDataKey]);
        const std::string base =
            folder.empty() ? ArchiveKindName(kind) : folder + "/" + ArchiveKindName(kind);
        if (!reader->Open(base.c_str())) {
            // Close resets the failure fields, so it has to run before they are recorded.
            Close();
            failedKind_ = kind;
            failure_ = reader->OpenFailure();
            return false;
        }
        readers_[kind] = std::move(reader);
    }
    return true;
}

void ArchiveSet::Close() {
    for (auto& r : readers_) r.reset();
    failedKind_ = -1;
    failure_ = {};
}

ZArchiveFileReader3* ArchiveSet::Get(int kind) {
    return (kind >= 0 && kind < kArchiveKindCount) ? readers_[kind].get() : nullptr;
}

}  // namespace vosk
