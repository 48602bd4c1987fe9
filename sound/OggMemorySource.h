#pragma once
// Ogg data held in memory, read by libvorbisfile through its callbacks. The bytes stay their
// owner's: closing the file does not release them.
#include <vorbis/vorbisfile.h>

#include <cstddef>

#include "core/Types.h"

namespace vosk {

struct OggMemorySource {
    const u8* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    // The callbacks for ov_open_callbacks with a pointer to this source as the data source.
    static ov_callbacks Callbacks();
};

}  // namespace vosk
