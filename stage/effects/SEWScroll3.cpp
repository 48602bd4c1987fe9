/*
 * Builds the third wide scroll. It takes the stage picture as the far layer and the first stand as
 * the near one. On each pan it moves the shown background and foreground windows across their
 * pictures' extra size, each with its own period.
 */
#include "stage/effects/SEWScroll3.h"

#include <algorithm>
#include <cstdlib>

#include "stage/effects/EffectStage.h"

namespace vosk {

SEWScroll3::SEWScroll3(const EffectServices& services, const std::string& /*text*/, i32 count,
                       i32 speed, i32 scrollSpeed)
    : WideScroll(services),
      count_(count),
      speed_(speed > 0 ? speed : count),
      scrollSpeed_(scrollSpeed) {
    if (count_ == 0) services.Log("Wide scroll: a swing period of 0 holds the windows still.");
    if (scrollSpeed_ == 0) services.Log("Wide scroll: speed 0 holds the pictures still.");
}

void SEWScroll3::LoadPictures() {
    TakeFarPicture();
    TakeNearPicture(Stage()->FirstStandName());
}

Point SEWScroll3::SwingOffset(Point pictureSize, i32 period) {
    // The extra size stops at 0, so a picture no larger than the screen keeps its window at offset
    // 0 on that axis.
    extraWidth_ = std::max(pictureSize.x - kEffectScreenWidth, 0);
    extraHeight_ = std::max(pictureSize.y - kEffectScreenHeight, 0);
    const double swing = Swing(panCounter_, period);
    // std::abs keeps both offsets at 0 or more, whatever sign Swing returns.
    return {std::abs(static_cast<i32>(extraWidth_ * swing)),
            std::abs(static_cast<i32>(extraHeight_ * swing))};
}

void SEWScroll3::Pan(i64 delta) {
    EffectStage* stage = Stage();
    if (IsStageValid()) return;
    panCounter_ += delta;
    if (stage->BackgroundShown()) {
        // The background swings with count_ as its period and the foreground with speed_, so the
        // two can drift apart.
        const Point at = SwingOffset(stage->BackgroundSize(), count_);
        stage->SetViewOffset(at);
        stage->RenderScroll(at, false, true);
    }
    if (stage->ForegroundShown()) {
        const Point at = SwingOffset(stage->ForegroundSize(), speed_);
        stage->SetForegroundOffset(at);
        stage->RenderScroll(at, true, true);
    }
}

}  // namespace vosk
