// Feeds arbitrary bytes to the settings store as its file. Mode byte bit 0: compressed, bit 1:
// enciphered (bit 2 picks one of two keys), neither: plain text. Every value is read through the
// typed accessors, then the store is saved and read back: what a load gave must come back the
// same.
#include <cstdint>
#include <string>

#include "core/CProperties.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

namespace {

constexpr const char* kKeys[] = {"o5Pq2mVz", "a much longer settings key of forty bytes"};

void Configure(CProperties& store, u8 mode, const std::string& path) {
    store.SetFileName(path);
    store.SetCompressed(mode & 1);
    store.SetEncrypted(mode & 2);
    const std::string key = kKeys[(mode >> 2) & 1];
    store.SetKey(key.data(), static_cast<int>(key.size()));
}

void ReadEveryValue(CProperties& store) {
    for (const auto& [key, value] : store.Values()) {
        int number = 0;
        bool flag = false;
        std::string text;
        store.GetHex(key, &number);
        store.GetInt(key, &number);
        store.GetBool(key, &flag);
        store.Get(key, &text);
        CProperties::HexTextToBytes(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u8 mode = data[0];
    const std::string path = fuzz::WriteScratchFile("settings", data + 1, size - 1);
    CProperties loaded;
    Configure(loaded, mode, path);
    if (!loaded.Load()) return 0;
    ReadEveryValue(loaded);
    if (loaded.Values().empty()) return 0;

    fuzz::Require(loaded.Save(), "a loaded store saves");
    CProperties again;
    Configure(again, mode, path);
    fuzz::Require(again.Load(), "a saved store loads");
    fuzz::Require(again.Values() == loaded.Values(), "a saved store reads back the same");
    return 0;
}
