/*
 * Adapts the script engine's private state to the interface the screen effects call. Most queries
 * go through Record(), which prefers the stage record being built over the one on screen. They
 * answer empty, zero or false when neither record exists. Two layer sets alternate, and the low
 * bit of the engine's shown index picks the one on screen. Changes to the shown set's stand layer
 * invalidate it so it is redrawn. View and foreground offsets are written straight into the
 * engine's fields.
 */
#include "script/engine/EngineEffectStage.h"

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/AlphaBlit.h"
#include "script/engine/ScriptEngine.h"
#include "stage/CCharLayerManager.h"

namespace vosk {

namespace {

Point SizeOf(const ImageSurface& picture) {
    return {picture.GetWidth(), picture.GetHeight()};
}

bool Shown(const LayerEntry* layer) {
    return layer && layer->visible;
}

}  // namespace

StageRecord* EngineEffectStage::Record() const {
    // A stage being prepared takes precedence, so effects work on the picture about to appear.
    return engine_.nextStage_ ? engine_.nextStage_.get() : engine_.stage_.get();
}

StageLayerSet& EngineEffectStage::ShownSet() const {
    // Only the low bit counts: an index of 3 makes set 1 the shown one and set 0 the hidden one.
    return engine_.stageLayerSets_[static_cast<size_t>(engine_.shownLayerSet_ & 1)];
}

StageLayerSet& EngineEffectStage::HiddenSet() const {
    return engine_.stageLayerSets_[static_cast<size_t>((engine_.shownLayerSet_ ^ 1) & 1)];
}

std::string EngineEffectStage::StagePictureName() const {
    return Record() ? Record()->GetStagePictureName() : std::string();
}

std::string EngineEffectStage::FirstStandName() const {
    return Record() ? Record()->GetFirstStandName() : std::string();
}

bool EngineEffectStage::CopyStagePicture(ImageSurface* out) const {
    // The out surface must be non-null whenever a record with a stage picture exists. CopyFrom is
    // tried only in that case.
    return Record() && Record()->HasStagePicture() && out->CopyFrom(&Record()->StagePicture());
}

bool EngineEffectStage::BuildStandPicture(const std::string& name, ImageSurface* out) const {
    return Record() && Record()->BuildStandPicture(name, out);
}

Point EngineEffectStage::BackgroundSize() const {
    return Record() ? SizeOf(Record()->BackgroundPicture()) : Point{};
}

Point EngineEffectStage::ForegroundSize() const {
    return Record() ? SizeOf(Record()->ForegroundPicture()) : Point{};
}

bool EngineEffectStage::ForegroundBlends() const {
    const LayerEntry* foreground = Record() ? Record()->Layers().foreground : nullptr;
    // False when there is no record or no foreground layer, and also when that layer uses normal
    // blending.
    return foreground && foreground->blendMode != kBlendNormal;
}

void EngineEffectStage::RenderScroll(Point at, bool foreground, bool wrapped) {
    StageRecord* record = Record();
    if (!record) return;
    if (wrapped)
        record->RenderScrollWrapped(at.x, at.y, foreground);
    else
        record->RenderScroll(at.x, at.y, foreground);
}

ImageSurface* EngineEffectStage::DrawableStagePicture() {
    return Record() ? &Record()->StagePicture() : nullptr;
}

void EngineEffectStage::ShowStagePicture() {
    StageRecord* record = Record();
    if (!record) return;
    // Renders at the engine's current view offset.
    record->RenderToSurface(engine_.bgX_, engine_.bgY_);
    // Only the on-screen record's stand is invalidated, because a record still being built is not
    // shown yet.
    if (record == engine_.stage_.get()) ShownSet().InvalidateStand();
}

bool EngineEffectStage::BackgroundShown() const {
    return Shown(ShownSet().Layers().background);
}

bool EngineEffectStage::ForegroundShown() const {
    return Shown(ShownSet().Layers().foreground);
}

Point EngineEffectStage::StoredViewOffset() const {
    const ScriptEngineContext* context = engine_.GetContext();
    // Without a context the stored offset is the origin.
    return context ? Point{context->stageBGX, context->stageBGY} : Point{};
}

bool EngineEffectStage::TopLeftOrigin() const {
    return engine_.IsOverlayShown();
}

void EngineEffectStage::SetViewOffset(Point offset) {
    engine_.bgX_ = offset.x;
    engine_.bgY_ = offset.y;
}

void EngineEffectStage::SetForegroundOffset(Point offset) {
    engine_.fgX_ = offset.x;
    engine_.fgY_ = offset.y;
}

void EngineEffectStage::CoverStage(bool covered) {
    // Every layer set is lifted, not just the shown one, so the state survives a swap of the sets.
    for (StageLayerSet& set : engine_.stageLayerSets_) set.LiftOverEffects(covered);
    LayerEntry& shown = ShownSet().StandLayer();
    // Returns when nothing would change: the shown stand already matches and the hidden stand is
    // visible. This saves a redraw.
    if (shown.visible == !covered && HiddenSet().StandLayer().visible) return;
    shown.visible = !covered;
    // The hidden set's stand is always left visible.
    HiddenSet().StandLayer().visible = true;
    ShownSet().InvalidateStand();
}

void EngineEffectStage::KeepFrame(const ImageSurface& frame) {
    ImageSurface* stand = ShownSet().Target();
    // Without a ready target the frame is dropped.
    if (!stand || !stand->IsReady()) return;
    Blit(stand, &frame, nullptr, 0, 0);
    ShownSet().InvalidateStand();
}

bool EngineEffectStage::FindCharLayer(i32 id, Point* position, i32* height) const {
    // Assumes the engine always has a character layer manager.
    const CCharLayer* layer = engine_.GetCharLayerManager()->FindById(id);
    // The outputs stay untouched when no layer has this id.
    if (!layer) return false;
    *position = layer->GetPosition();
    *height = layer->GetHeight();
    return true;
}

void EngineEffectStage::MoveCharLayer(i32 id, Point position) {
    engine_.GetCharLayerManager()->ShowById(id, position.x, position.y, false);
}

bool EngineEffectStage::Variable(const std::string& name, std::string* value) const {
    // The value pointer must be non-null.
    return engine_.GetVariable(name, *value);
}

}  // namespace vosk
