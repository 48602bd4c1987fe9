#pragma once
// Writes character definition files (".ani") the way the stage reads them: u16 version, u16
// entry count, 4 zero bytes, then per entry its NUL-ended name ("part text"), u16 width, height,
// bits per pixel, x, y and the packed pixel rows. The demo-game builder and the tests use it.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::paz {

struct DefinitionEntry {
    std::string name;  // "part text", cp932
    u16 width = 0;
    u16 height = 0;
    u16 bits = 32;
    u16 x = 0;
    u16 y = 0;
    std::vector<u8> pixels;  // width x height x bits / 8 bytes, rows top first; may be empty
};

inline constexpr u16 kDefinitionVersion = 0x0100;

std::vector<u8> WriteCharDefinition(const std::vector<DefinitionEntry>& entries,
                                    u16 version = kDefinitionVersion);

// Pixels of a 32-bit part: 0xAARRGGBB values to little-endian bytes.
std::vector<u8> PartPixels(const std::vector<u32>& argb);

}  // namespace vosk::paz
