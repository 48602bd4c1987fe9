#pragma once
// One consistent reading of a channel's voice level record. The sound feeder thread writes the
// record while the stage reads it; the counter is read before and after the other fields and
// the reading is repeated when it moved in between, so level and fresh flag belong to the
// counter returned.
#include "core/Types.h"
#include "sound/VoiceLevelRecord.h"

namespace vosk {

struct VoiceLevel {
    u32 level = 0;
    i32 counter = 0;
    bool fresh = false;
};

VoiceLevel ReadVoiceLevel(const VoiceLevelRecord& record);

}  // namespace vosk
