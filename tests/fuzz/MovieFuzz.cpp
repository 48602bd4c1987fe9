// Feeds arbitrary bytes to the movie front as an archive entry: the container is probed and
// demultiplexed, the streams decoded, the pictures scaled and the sound converted, through the
// same reader adapter the player uses. The decoding is bounded in units.
#include <cstdint>
#include <vector>

#include "platform/MovieDecoder.h"
#include "sound/ReaderMovieInput.h"
#include "support/MemoryReader.h"

using namespace vosk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::MemoryReader reader("m.mpg", std::vector<u8>(data, data + size));
    ReaderMovieInput input(reader);
    auto decoder = MovieDecoder::Open(input, nullptr);
    if (!decoder) return 0;
    constexpr i32 kWidth = 48;
    constexpr i32 kHeight = 32;
    if (!decoder->SetOutputSize(kWidth, kHeight)) std::abort();
    std::vector<u8> pixels(kWidth * kHeight * 4);
    for (int i = 0; i < 400; ++i) {
        const MovieDecoder::Unit unit = decoder->Next();
        if (unit == MovieDecoder::Unit::kEnd || unit == MovieDecoder::Unit::kError) break;
        if (unit == MovieDecoder::Unit::kVideo && !(i & 1))
            decoder->ConvertPicture(pixels.data(), kWidth * 4);
        while (decoder->QueuedPictures() > 2) decoder->DropPicture();
    }
    return 0;
}
