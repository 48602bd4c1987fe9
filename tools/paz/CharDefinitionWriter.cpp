/*
 * Builds a character definition file in one byte buffer. It writes a little-endian u16 header of
 * version and entry count and four zero bytes, then for each entry its name, a NUL, five u16
 * fields and its pixel bytes, in that order. PartPixels gives the byte form those pixel blocks
 * take for 32-bit parts.
 */
#include "tools/paz/CharDefinitionWriter.h"

namespace vosk::paz {
namespace {

// Writes the low 16 bits, low byte first; for example 0x0100 goes out as 00 01.
void PutU16(std::vector<u8>& out, u32 value) {
    out.push_back(static_cast<u8>(value));
    out.push_back(static_cast<u8>(value >> 8));
}

}  // namespace

std::vector<u8> WriteCharDefinition(const std::vector<DefinitionEntry>& entries, u16 version) {
    std::vector<u8> out;
    PutU16(out, version);
    PutU16(out, static_cast<u32>(entries.size()));
    out.insert(out.end(), 4, 0);
    for (const DefinitionEntry& entry : entries) {
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back(0);
        // The fields go out in the order width, height, bits, x, y, matching the reader, with no
        // padding between entries.
        for (u16 value : {entry.width, entry.height, entry.bits, entry.x, entry.y})
            PutU16(out, value);
        out.insert(out.end(), entry.pixels.begin(), entry.pixels.end());
    }
    return out;
}

std::vector<u8> PartPixels(const std::vector<u32>& argb) {
    std::vector<u8> out;
    out.reserve(argb.size() * 4);
    // Each pixel goes out low byte first, so 0xAARRGGBB becomes the bytes B, G, R, A.
    for (u32 pixel : argb)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<u8>(pixel >> shift));
    return out;
}

}  // namespace vosk::paz
