// Feeds arbitrary bytes to the read flags as a script's ".tbr" file. A file that loads is marked
// further, saved and read back: the bits must come back the same.
#include <cstdint>
#include <string>

#include "script/engine/ReadFlags.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadFlags flags;
    flags.SetPath(fuzz::WriteScratchFile("main.tbr", data, size));
    if (!flags.Load()) {
        fuzz::Require(flags.Bits() == ReadFlags::Bitmap{}, "a failed load leaves every bit clear");
        return 0;
    }
    flags.MarkRead(static_cast<i32>(size % kReadFlagCount));
    fuzz::Require(flags.Save(), "loaded flags save");
    ReadFlags again;
    again.SetPath(flags.GetPath());
    fuzz::Require(again.Load(), "saved flags load");
    fuzz::Require(again.Bits() == flags.Bits(), "saved flags read back the same");
    return 0;
}
