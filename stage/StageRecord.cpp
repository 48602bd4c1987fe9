/*
 * Builds a stage record and sets its colour adjustment. The constructor reads the two
 * stand-placement flags from the voice source once, so later changes to those flags do not reach
 * this record. SetColorAdjustment clamps every value into its range: a stage hue of 250 is kept as
 * 180.
 */
#include "stage/StageRecord.h"

#include <algorithm>

#include "stage/StageInfo.h"

namespace vosk {

StageRecord::StageRecord(ImageSurface* target, StageInfo* voiceSource,
                         const AnimaterServices& services)
    : services_(services), target_(target), voiceSource_(voiceSource) {
    // Without a voice source both flags stay false, so stands are placed by their bottom centre.
    if (voiceSource) {
        originTopLeft_ = voiceSource->IsOverlayShown();
        absolutePlacement_ = voiceSource->GetStageFlag();
    }
}

StageRecord::~StageRecord() {
    ClearMaps();
}

void StageRecord::SetColorAdjustment(i32 stageHue, i32 stageSaturation, i32 stageBrightness,
                                     i32 standHue, i32 standSaturation, i32 standBrightness) {
    stageColour_ = {std::clamp(stageHue, -180, 180), std::clamp(stageSaturation, -100, 100),
                    std::clamp(stageBrightness, -100, 100)};
    standColour_ = {std::clamp(standHue, -180, 180), std::clamp(standSaturation, -100, 100),
                    std::clamp(standBrightness, -100, 100)};
}

std::string StageRecord::GetFirstStandName() const {
    return standNames_.empty() ? std::string() : standNames_.front();
}

}  // namespace vosk
