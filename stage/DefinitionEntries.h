#pragma once
// The entries of a picture's definition file ("name.ani"), read one by one with every size and
// count checked against the file. Character layers and the talking picture read the same files
// and differ only in what they make of each entry.
//
// Layout, little-endian: u16 version 0x0100, u16 entry count, 4 bytes not read; then per entry a
// NUL-ended name ("part text"), u16 width, height, bits per pixel, x, y, and width x height x
// bits / 8 bytes of pixel rows (none when that is 0).
#include <functional>
#include <memory>
#include <string>

#include "core/FileReader.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

struct DefinitionFileEntry {
    std::string part;  // the name up to its first blank
    std::string text;  // the name after that blank
    u16 width = 0, height = 0, bits = 0;
    Point placement;
    std::unique_ptr<ImageSurface> image;  // null when the entry holds no pixels
};

// Reads the definition file the reader has open, handing each entry to `take` as soon as it is
// whole. False with a log line at the first fault; the entries before it were handed on.
[[nodiscard]] bool ReadDefinitionEntries(FileReader& reader, const std::string& fileName,
                                         const std::function<void(DefinitionFileEntry&)>& take);

}  // namespace vosk
