#include "stage/VoiceLevel.h"

namespace vosk {

VoiceLevel ReadVoiceLevel(const VoiceLevelRecord& record) {
    VoiceLevel reading;
    // A few tries are plenty: the writer completes a segment every few hundred milliseconds.
    for (int attempt = 0; attempt < 8; ++attempt) {
        reading.counter = record.counter.load(std::memory_order_acquire);
        reading.level = record.level.load(std::memory_order_acquire);
        reading.fresh = record.fresh.load(std::memory_order_acquire) != 0;
        if (record.counter.load(std::memory_order_acquire) == reading.counter) break;
    }
    return reading;
}

}  // namespace vosk
