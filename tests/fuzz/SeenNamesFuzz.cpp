// Feeds arbitrary bytes to the seen-pictures set as its file "cgv.dat" (mode byte bit 0: the set
// lowers names). The set is then saved and read back: what a load gave must come back the same.
#include <cstdint>
#include <string>

#include "core/NameSet.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

namespace {

void Configure(NameSet& set, u8 mode, const std::string& path) {
    set.SetFileName(path);
    set.SetSaveOnExit(false);
    set.SetLowerCase(mode & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string path = fuzz::WriteScratchFile("cgv.dat", data + 1, size - 1);
    NameSet loaded;
    Configure(loaded, data[0], path);
    (void)loaded.Load();
    for (const std::string& name : loaded.Names()) {
        fuzz::Require(loaded.Contains(name), "a loaded name is found");
    }
    if (loaded.Count() == 0) return 0;
    fuzz::Require(loaded.Save(), "a loaded set saves");
    NameSet again;
    Configure(again, data[0], path);
    fuzz::Require(again.Load(), "a saved set loads");
    fuzz::Require(again.Names() == loaded.Names(), "a saved set reads back the same");
    return 0;
}
