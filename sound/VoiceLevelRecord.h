#pragma once
// What a playing channel reports of the sound just heard: the mean absolute sample value of the
// last completed segment for lip animation, and, for the music room's meter, a ring of the
// played bytes. The feeder thread writes it while other threads read it: level, counter and
// fresh are atomics that readers load without a lock (a changed counter means a new level); the
// ring fields are guarded by the record's own ringLock, which the feeder takes last (inside the
// buffer's record lock, sound/CSoundBuffer.h) and the owner takes alone.
#include <atomic>
#include <mutex>

#include "core/Types.h"

namespace vosk {

struct VoiceLevelRecord {
    std::atomic<u32> level{0};    // 0..32768
    std::atomic<i32> counter{0};  // +1 at every completed segment and once at stop
    std::atomic<u8> fresh{0};     // 1 after a segment completes, 0 after stop
    std::atomic<u8> meterEnabled{0};

    // The meter ring, owned by whoever attaches the record; the four fields under ringLock.
    std::mutex ringLock;
    u8* ring = nullptr;
    i32 ringSize = 0;
    i32 ringWritePos = 0;
    i32 ringTotal = 0;
};

}  // namespace vosk
