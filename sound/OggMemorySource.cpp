/*
 * Gives libvorbisfile the four stdio-like callbacks it calls with an OggMemorySource pointer as
 * the data source. The callbacks share only the source's position: Read moves it forward, Seek
 * sets it and Tell reports it.
 */
#include "sound/OggMemorySource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vosk {
namespace {

size_t Read(void* ptr, size_t size, size_t count, void* source) {
    auto* s = static_cast<OggMemorySource*>(source);
    if (size == 0 || s->position >= s->size) return 0;
    // Only whole items are copied. With 10 bytes left and an item size of 4, two items (8 bytes)
    // go out and the last 2 bytes stay unread.
    const size_t items = std::min(count, (s->size - s->position) / size);
    std::memcpy(ptr, s->data + s->position, items * size);
    s->position += items * size;
    return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggMemorySource*>(source);
    const auto size = static_cast<ogg_int64_t>(s->size);
    const auto position = static_cast<ogg_int64_t>(s->position);
    ogg_int64_t target = 0;
    switch (whence) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = position + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return -1;
    }
    if (target < 0) return -1;
    // A target past the end leaves the position at the end and reports failure, so the next Read
    // returns 0.
    if (target > size) {
        s->position = s->size;
        return -1;
    }
    s->position = static_cast<size_t>(target);
    return 0;
}

int Close(void*) {
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<OggMemorySource*>(source)->position);
}

}  // namespace

ov_callbacks OggMemorySource::Callbacks() {
    return ov_callbacks{Read, Seek, Close, Tell};
}

}  // namespace vosk
