// Feeds arbitrary bytes to the speaker index as the "names.txt" entry of the "sys" archive and
// looks up every name it lists.
#include <cstdint>
#include <vector>

#include "shell/AppGlobals.h"
#include "shell/SpeakerNames.h"
#include "support/MemoryReader.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::MemoryReader sys("names.txt", std::vector<u8>(data, data + size));
    LoadSpeakerIndex(sys);
    for (const auto& [name, number] : App().speakers.index) {
        fuzz::Require(number >= 0 && FindSpeakerIndex(name) == number, "listed names are found");
    }
    return 0;
}
