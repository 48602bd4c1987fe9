// Feeds arbitrary bytes to the archive reader as a ".paz" file (unkeyed, or with the keys of the
// "voice" or "mov" reader) and reads every entry it lists, in pieces and with seeks.
#include <string>

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveSet.h"
#include "core/ZArchiveFileReader3.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

namespace {

// Collects every listed name before opening any entry. Then, for each entry that opens, it reads
// the entry in pieces, seeks to the middle and back, and tries it once through the wrapper reader.
void Exercise(ZArchiveFileReader3& reader) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : reader.Entries()) names.push_back(name);
    u8 buffer[777];
    for (const std::string& name : names) {
        if (!reader.OpenEntry(name)) continue;
        // At most 64 reads of 777 bytes, so at most 49,728 bytes per entry; a return of zero or
        // less stops early.
        for (int i = 0; i < 64 && reader.Read(buffer, sizeof buffer) > 0; ++i) {
        }
        (void)reader.Seek(reader.GetSize() / 2);
        reader.Read(buffer, sizeof buffer);
        (void)reader.Seek(0);
        ArcFourDummyFileReader wrapped;
        // Only entries under 1u << 20 = 1,048,576 bytes are handed to the wrapper's Load.
        if (reader.GetSize() < (1u << 20) && wrapped.Load(&reader, "Lp2vXw7n"))
            wrapped.Read(buffer, sizeof buffer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte modulo 3 picks the keying. Mode 0 leaves the reader unkeyed, 1 sets the voice
    // index and entry keys, and 2 sets the mov index key, byte tables and stream key. For example,
    // a first byte of 0x04 gives mode 1.
    const int mode = data[0] % 3;
    fuzz::WriteScratchFile("arc.paz", data + 1, size - 1);
    const std::string base = fuzz::Scratch() / "arc";
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    const int kind = mode == 1 ? kArchiveVoice : kArchiveMov;
    BlowfishEncryptionKey indexKey, entryKey;
    indexKey.SetKey(keys.indexKeys[kind].data(), kArchiveKeyLength);
    entryKey.SetKey(keys.entryKeys[kind].data(), kArchiveKeyLength);
    ZArchiveFileReader3 reader;
    if (mode == 1) {
        reader.SetIndexKey(&indexKey);
        reader.SetEntryKey(&entryKey);
    } else if (mode == 2) {
        reader.SetIndexKey(&indexKey);
        reader.CreateByteTables();
        reader.SetStreamKey(keys.dataKeys[kArchiveDataKey]);
    }
    if (reader.Open(base.c_str())) Exercise(reader);
    return 0;
}
