#pragma once
// Writes ".paz" archives the way ZArchiveFileReader3 reads them. The engine never writes
// archives; the packer, the demo-game builder and the tests do.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "core/Types.h"

namespace vosk::paz {

// How one archive file (base or patch) is laid out and keyed.
struct ArchiveLayout {
    std::optional<ArchiveKeys::KeyRow> indexKey;   // Blowfish key of the index
    std::optional<ArchiveKeys::KeyRow> entryKey;   // Blowfish key every entry is enciphered with
    std::optional<std::array<u8, 256>> byteTable;  // stored entries get per-entry key streams
    std::string streamKey;                         // the data key those key streams are made with
    u64 volumeSize = 0;                            // split data into volumes "A", "B"... (0: never)
};

struct EntryOptions {
    bool compress = false;  // zlib (mode 1) instead of stored (mode 0)
    // When set, the delivered bytes are RC4-enciphered under the per-entry key text made from
    // the folded entry name, the size and this data key (scripts, sounds and pictures).
    // Scripts and sounds are deciphered by the RC4-wrapped entry reader, which leaves
    // compressed entries alone: keep them stored. The picture loader deciphers whatever the
    // archive delivers, so pictures may be compressed too.
    std::optional<std::string> dataKey;
};

class PazWriter {
  public:
    explicit PazWriter(ArchiveLayout layout = {});

    void Add(const std::string& name, std::vector<u8> data, EntryOptions options = {});
    // Writes `base` + ".paz" (and its volumes). False with a reason on failure.
    bool Write(const std::string& base, std::string* error = nullptr) const;

  private:
    struct Entry {
        std::string name;
        std::vector<u8> data;
        EntryOptions options;
    };
    ArchiveLayout layout_;
    std::vector<Entry> entries_;
};

// The layout the engine expects for an archive kind (0-9): keyed base archives (row by kind,
// byte tables and no entry key for "mov"); patch archives (number 1-9) carry no keys.
ArchiveLayout LayoutForKind(int kind, int archiveNumber, const ArchiveKeys& keys);

// The data key an entry of a kind is RC4-wrapped with, by its extension: scripts (".sc") in
// "scr", sounds (".ogg", ".wav", ".saf") in "bgm", "voice" and "se", pictures (".png") anywhere.
std::optional<std::string> DataKeyForEntry(int kind, const std::string& name,
                                           const ArchiveKeys& keys);

}  // namespace vosk::paz
