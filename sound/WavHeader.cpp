/*
 * Checks the fixed 44-byte header field by field at set offsets, reading little-endian values, and
 * then judges the parsed fields for playback separately.
 */
#include "sound/WavHeader.h"

#include <cstring>

namespace vosk {
namespace {

u16 ReadU16(const u8* p) {
    return static_cast<u16>(p[0] | p[1] << 8);
}

u32 ReadU32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

bool HasTag(const u8* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

bool WavHeader::Parse(const u8* bytes, u32 size) {
    // A null pointer or fewer than 44 bytes fails before any offset is read.
    if (!bytes || size < kSize) return false;
    if (!HasTag(bytes, "RIFF") || !HasTag(bytes + 8, "WAVE") || !HasTag(bytes + 12, "fmt ")) {
        return false;
    }
    // The fmt chunk must be 16 bytes of format tag 1, so the data chunk tag sits right after it at
    // offset 36.
    if (ReadU32(bytes + 16) != 16 || ReadU16(bytes + 20) != 1 || !HasTag(bytes + 36, "data")) {
        return false;
    }
    channels = ReadU16(bytes + 22);
    rate = ReadU32(bytes + 24);
    bytesPerSecond = ReadU32(bytes + 28);
    blockAlign = ReadU16(bytes + 32);
    bitsPerSample = ReadU16(bytes + 34);
    dataSize = ReadU32(bytes + 40);
    return true;
}

std::string WavHeader::WhyUnplayable() const {
    if (channels < 1) return "it states no channels";
    if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "samples of " + std::to_string(bitsPerSample) + " bits (8, 16, 24 or 32 play)";
    // Integer arithmetic: 2 channels of 16 bits need 4, and 6 channels of 24 bits need 18.
    if (blockAlign != channels * bitsPerSample / 8)
        return "a block align of " + std::to_string(blockAlign) + " for " +
               std::to_string(channels) + " channels of " + std::to_string(bitsPerSample) + " bits";
    if (rate < 1 || rate > 192000) return "a rate of " + std::to_string(rate) + " Hz";
    return {};
}

}  // namespace vosk
