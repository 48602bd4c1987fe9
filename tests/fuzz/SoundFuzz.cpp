// Feeds arbitrary bytes to the sound readers. By the mode byte (mod 3): a WAV entry loaded as a
// sound clip and mixed; a ".saf" loop record (its first 12 bytes) steering a small built-in Ogg
// Vorbis sound; or a ".saf" record followed by the Ogg Vorbis entry itself. Mode bit 3 turns
// loops on. Decoding is bounded, since a loop may play for ever.
#include <cstdint>
#include <vector>

#include "sound/CSoundClip.h"
#include "sound/CSoundDevice.h"
#include "sound/SoundLoopInfo.h"
#include "sound/ovmem.h"
#include "support/MemoryReader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/sound/SoundTestSupport.h"

using namespace vosk;

namespace {

CSoundDevice& Device() {
    static CSoundDevice device;
    if (!device.IsReady()) (void)device.InitWithoutOutput();
    return device;
}

const std::vector<u8>& BuiltInSound() {
    static const std::vector<u8> ogg =
        test::EncodeVorbis(test::SineTone(6000, 2, 22050, 440, 9000), 2, 22050);
    return ogg;
}

void FuzzWav(const u8* data, size_t size) {
    test::MemoryReader reader;
    reader.Put("s.wav", std::vector<u8>(data, data + size));
    CSoundClip clip(&Device());
    if (!clip.Load(&reader, "s.wav")) return;
    clip.Play(70);
    test::Pull(Device(), 4096);
    clip.Stop();
}

void FuzzLoop(const u8* record, size_t recordSize, std::vector<u8> ogg, bool loops) {
    SoundLoopInfo info;
    info.Parse(record, static_cast<u32>(recordSize));
    test::MemoryReader reader("s.ogg", std::move(ogg));
    ovmem decoder;
    if (!decoder.Open(&reader, loops, &info)) return;
    std::vector<u8> out(4096);
    for (int i = 0; i < 64; ++i) {
        const ovmem::Chunk chunk = decoder.DecodeChunk(out.data(), static_cast<u32>(out.size()));
        fuzz::Require(chunk.bytes <= out.size(), "a chunk fits its buffer");
        if (chunk.endOfData && !chunk.jumped) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u8 mode = data[0];
    const u8* body = data + 1;
    const size_t bodySize = size - 1;
    const size_t recordSize = std::min<size_t>(bodySize, SoundLoopInfo::kFileSize);
    switch (mode % 3) {
        case 0:
            FuzzWav(body, bodySize);
            break;
        case 1:
            FuzzLoop(body, recordSize, BuiltInSound(), mode & 8);
            break;
        default:
            FuzzLoop(body, recordSize, std::vector<u8>(body + recordSize, body + bodySize),
                     mode & 8);
            break;
    }
    return 0;
}
