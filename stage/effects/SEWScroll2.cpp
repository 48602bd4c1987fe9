#include "stage/effects/SEWScroll2.h"

#include <algorithm>
#include <cstdlib>

#include "core/TextToolkit.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "stage/effects/EffectStage.h"

namespace vosk {

namespace {

constexpr i32 kH = kEffectScreenHeight;

}  // namespace

SEWScroll2::SEWScroll2(const EffectServices& services, const std::string& text, i32 count,
                       i32 speed)
    : WideScroll(services), count_(count), speed_(speed) {
    if (text.rfind("char:", 0) == 0) ReadCharList(text.substr(5));
    if (Stage()) farX_ = Stage()->StoredViewOffset().x;
    if (count_ == 0) services.Log("Wide scroll: a pan period of 0 holds the pan still.");
    if (speed_ == 0) services.Log("Wide scroll: speed 0 holds the pictures still.");
}

SEWScroll2::~SEWScroll2() {
    ImageSurface* frame = DrawSurface();
    if (frame && drawsOnDevice_) frame->SetDirectFill(targetWasDirect_);
    // A scroll ended before it drew anything has no frame to leave: copying its untouched surface
    // over the stage would blank the stage, which stayed in sight all along.
    if (!copying_) return;
    if (frame && Stage()) Stage()->KeepFrame(*frame);
    if (EffectLayer()) EffectLayer()->scaled = layerWasScaled_;
}

void SEWScroll2::ReadCharList(const std::string& list) {
    hasCharList_ = true;
    if (list.empty()) return;
    for (const std::string& item : SplitByComma(list)) {
        CharRecord record;
        i32 id = 0;
        if (ScanDecimal(item, id) && id >= 0) {
            record.id = id;
            i32 height = 0;
            if (Stage() && Stage()->FindCharLayer(id, &record.position, &height))
                maxCharHeight_ = std::max(maxCharHeight_, height);
        }
        charRecords_.push_back(record);
    }
}

i32 SEWScroll2::ReadRatio() const {
    std::string text;
    if (!Stage()->Variable("wscroll2Ratio", &text)) return kFixedRatio;
    return ScanDecimalOr(text, 0);
}

bool SEWScroll2::BeforeUpdate(u32 now) {
    // In device presentation the strips are drawn on the device, from the pictures' textures.
    far_.SetDirectFill(false);
    near_.SetDirectFill(false);
    if (ImageSurface* target = DrawSurface()) {
        if (!drawsOnDevice_) targetWasDirect_ = target->GetDirectFill();
        drawsOnDevice_ = true;
        target->SetDirectFill(false);
    }
    if (!Stage()) return true;
    std::string unused;
    if (Stage()->Variable("wscroll2pause", &unused)) {
        // Paused, the clock moves on without the scroll, which resumes without a jump.
        lastTime_ = now;
        return false;
    }
    ratio_ = ReadRatio();
    return true;
}

void SEWScroll2::Restore(void* /*stageRecord*/) {
    if (Stage() && Stage()->HasStage()) LoadPictures();
}

void SEWScroll2::LoadPictures() {
    EffectStage* stage = Stage();
    if (stage->ForegroundBlends()) moveFront_ = true;
    if (!far_.IsReady() || farName_ != stage->StagePictureName()) TakeFarPicture();
    const std::string stand = stage->FirstStandName();
    drawNear_ = !stand.empty();
    if (!drawNear_) {
        near_.Release();
        nearName_.clear();
    } else if (!near_.IsReady() || nearName_ != stand) {
        TakeNearPicture(stand);
    }
}

void SEWScroll2::BeforeDraw() {
    const Point size = Stage()->BackgroundSize();
    extraWidth_ = std::max(size.x - kEffectScreenWidth, 0);
    extraHeight_ = std::max(size.y - kH, 0);
    charExtraHeight_ = std::max(maxCharHeight_ - kH, 0);
}

void SEWScroll2::Pan(i64 /*delta*/) {
    EffectStage* stage = Stage();
    if (!stage->BackgroundShown() || IsStageValid()) return;
    panCounter_ -= 1;
    const double swing = Swing(panCounter_, count_);
    const i32 across = std::abs(static_cast<i32>(extraWidth_ * swing));
    const i32 down = std::abs(static_cast<i32>(extraHeight_ * swing));
    const i32 charDown = std::abs(static_cast<i32>(charExtraHeight_ * swing));
    // Over a background shorter than the screen the row lies above its top; the stage keeps
    // every window it renders inside its picture.
    const i32 row = stage->BackgroundSize().y - kH - down;
    stage->SetViewOffset({0, row});
    if (moveFront_) stage->SetForegroundOffset({across, down});
    if (hasCharList_) {
        const i32 charRow = maxCharHeight_ - charDown - kH;
        for (const CharRecord& record : charRecords_)
            stage->MoveCharLayer(record.id, {record.position.x, record.position.y - charRow});
    }
    // Both windows are rendered at the background's row, so the foreground keeps its place
    // over the background while it pans.
    stage->RenderScroll({0, row}, false, false);
    if (moveFront_) stage->RenderScroll({0, row}, true, false);
}

void SEWScroll2::AfterDraw() {
    LayerEntry* layer = EffectLayer();
    if (!layer) return;
    // The scroll covers the screen: its layer is copied, not blended.
    if (!copying_) layerWasScaled_ = layer->scaled;
    copying_ = true;
    layer->scaled = false;
}

i64 SEWScroll2::LeastChange() const {
    const CLayerManager* layers = Services().layers;
    return layers && layers->GetPresentMode() == kPresentDevice ? 0 : kLeastChange;
}

}  // namespace vosk
