// Feeds arbitrary bytes to the archive key settings as "archive-keys.txt" and sets up the ciphers
// with whatever keys came out.
#include <cstdint>
#include <string>

#include "core/ArchiveKeys.h"
#include "core/Blowfish.h"
#include "core/Rc4.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("archive-keys.txt", data, size);
    ArchiveKeys keys = ArchiveKeys::Defaults();
    std::string error;
    // A refused file must say why; the checks below run either way, on whatever keys remain.
    if (!keys.LoadOverrides(path, &error)) {
        fuzz::Require(!error.empty(), "a refused file says why");
    }
    // Each index and entry key row goes through Blowfish key setup at kArchiveKeyLength bytes.
    for (const auto& rows : {keys.indexKeys, keys.entryKeys}) {
        for (const ArchiveKeys::KeyRow& row : rows) {
            BlowfishEncryptionKey key;
            key.SetKey(row.data(), kArchiveKeyLength);
        }
    }
    // Whatever the file said, every data key must still be exactly eight characters, and each one
    // builds an entry key for a sample name and number.
    for (const std::string& dataKey : keys.dataKeys) {
        fuzz::Require(dataKey.size() == 8, "data keys have eight characters");
        MakeEntryKeyText("entry.png", 1234, dataKey);
    }
    fuzz::Require(!keys.variableFileKey.empty() && keys.variableFileKey.size() <= 32,
                  "the variable file key has 1 to 32 characters");
    return 0;
}
