/*
 * Runs one stage picture through two compositor records, main_ over base_ and overlay_ over
 * overlaySurface_, kept in CLayerManager. Each change of place, visibility or opacity is wrapped
 * in Invalidate calls so the old and new areas both redraw. The stage record that stageSource_
 * yields hears of the same changes under serial_, so the layer's animators follow it. LoadImages
 * loads the pictures and then the definition. StartMove begins a move, UpdateMove steps it each
 * frame and FinishMove lands it. State and RestoreState round-trip the state line, and
 * ComposeParts rebuilds the owned composed picture when partsDirty_ is set.
 */
#include "stage/chars/CCharLayer.h"

#include <algorithm>
#include <cstdint>

#include "graphics/GraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/ScaledCopy.h"
#include "stage/CCharLayerManager.h"
#include "stage/CharDefinition.h"
#include "stage/StageRecord.h"
#include "stage/chars/CharEasing.h"

namespace vosk {

namespace {

// Serials are never 0: the compositor reads 0 as "no character layer".
u32 NextCharSerial() {
    static u32 next = 1;
    const u32 serial = next;
    // After the largest value the counter wraps back to 1, skipping 0.
    next = next == 0xFFFFFFFFu ? 1 : next + 1;
    return serial;
}

}  // namespace

CCharLayer::CCharLayer(i32 id, CLayerManager& layers)
    : layers_(layers), id_(id), serial_(NextCharSerial()) {
    // The serial is masked to 31 bits, so the signed field stays non-negative.
    main_.charSerial = static_cast<i32>(serial_ & 0x7FFFFFFF);
    main_.lookUpBySerial = true;
    main_.AttachSurface(&base_, true);
    main_.visible = false;
    // Character pictures are cut out: their clear pixels show the stage behind at any opacity.
    main_.scaled = overlay_.scaled = true;
}

CCharLayer::~CCharLayer() {
    // The animators are dropped from the stage first, then the area is invalidated while the
    // record is still registered, and only then are the records removed.
    if (StageRecord* stage = Stage()) stage->RemoveLayerAnimaters(serial_);
    if (layers_.HasLayer(&main_)) Invalidate(main_);
    layers_.RemoveLayer(&main_);
    layers_.RemoveLayer(&overlay_);
}

StageRecord* CCharLayer::Stage() const {
    // Null when no source is set or the function it points to is empty.
    return stageSource_ && *stageSource_ ? (*stageSource_)() : nullptr;
}

void CCharLayer::LoadDefinition() {
    StageRecord* stage = Stage();
    if (!stage) return;
    // The previous definition's animators go first; the key is refilled through request.output.
    if (!definitionKey_.empty()) {
        stage->RemoveLayerAnimaters(serial_);
        definitionKey_.clear();
    }
    CharDefinitionRequest request;
    request.pictureName = image_;
    request.slot = kCharPictureSlot;
    request.target = &base_;
    request.position = main_.position;
    request.partPriority = partOrder_;
    request.visible = main_.visible;
    request.output = &definitionKey_;
    request.composited = main_.composited;
    request.serial = serial_;
    (void)LoadCharDefinition(*stage, request);
}

void CCharLayer::Invalidate(LayerEntry& record) {
    if (layers_.HasLayer(&record) && record.visible) layers_.InvalidateLayer(&record, nullptr);
}

void CCharLayer::AttachPicture(LayerEntry& record, ImageSurface& surface) {
    const bool visible = record.visible;
    // Visibility and position are saved and put back, so a new picture leaves the record shown
    // where it stood.
    const Point at = record.position;
    record.AttachSurface(&surface, true);
    record.visible = visible;
    if (visible) record.SetPosition(&at);
}

bool CCharLayer::LoadImages(const std::string& image, const std::string& overlay,
                            const std::string& third) {
    Invalidate(main_);
    // On failure the names are left alone, so image_ still names the previous picture.
    if (!LoadPictureFromArchive(&base_, kCharPictureSlot, image, true) || !base_.GetWidth()) {
        (void)base_.Create(-1, -1, 32);
        return false;
    }
    image_ = image, overlayName_ = overlay, third_ = third;
    AttachPicture(main_, base_);
    main_.lookUpBySerial = true;
    overlay_.AttachSurface(nullptr, false);
    overlay_.visible = false;
    if (!overlay.empty() &&
        LoadPictureFromArchive(&overlaySurface_, kCharPictureSlot, overlay, true))
        AttachPicture(overlay_, overlaySurface_);
    parts_.clear();
    main_.SetOwnedSurface(nullptr);
    // The parts and the composed copy are dropped. A rebuild is needed only with the override,
    // whose copy includes the stage behind.
    partsDirty_ = usingOverride_;
    LoadDefinition();
    return true;
}

void CCharLayer::ShowMain() {
    SetRecordVisible(main_, true);
}

void CCharLayer::ShowAt(i32 x, i32 y) {
    SetRecordVisible(main_, true);
    if (overlaySurface_.GetWidth()) SetRecordVisible(overlay_, true);
    partsShown_ = true;
    x_ = x, y_ = y;
    Place(x, y);
    // The parts come out once they know where the layer stands.
    if (StageRecord* stage = Stage(); stage && !definitionKey_.empty())
        stage->SetLayerVisible(serial_, true);
}

void CCharLayer::PlaceRecord(LayerEntry& record, Point at) {
    // An unchanged position returns before any invalidation.
    if (!layers_.HasLayer(&record) || (record.position.x == at.x && record.position.y == at.y))
        return;
    Invalidate(record);
    record.SetPosition(&at);
    Invalidate(record);
}

void CCharLayer::Place(i32 x, i32 y) {
    const i64 w = base_.GetWidth(), h = base_.GetHeight();
    // A position read from a saved state line may be any int32: the corner saturates instead of
    // wrapping round to the other side of the screen.
    const auto saturate = [](i64 v) {
        return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
    };
    // x is the centre and y the height of the bottom edge. For example, a 200 x 400 picture at x
    // 320, y 0 gets a corner of 220 and kScreenHeight - 400.
    const Point at{saturate(x - w / 2), saturate(ImageSurface::kScreenHeight - h - y)};
    if (StageRecord* stage = Stage()) stage->SetLayerPosition(serial_, at);
    // Moved, the layer stands over another part of the stage.
    if (usingOverride_ && (main_.position.x != at.x || main_.position.y != at.y))
        partsDirty_ = true;
    PlaceRecord(main_, at);
    PlaceRecord(overlay_, at);
}

void CCharLayer::SetRecordVisible(LayerEntry& record, bool visible) {
    if (record.visible == visible) return;
    Invalidate(record);
    record.visible = visible;
    Invalidate(record);
    // SetChanged flags the layer manager for every real visibility change.
    layers_.SetChanged(true);
}

void CCharLayer::ShowParts(bool shown) {
    partsShown_ = shown;
    if (StageRecord* stage = Stage()) stage->SetLayerVisible(serial_, shown);
    if (overlaySurface_.GetWidth()) SetRecordVisible(overlay_, shown);
}

void CCharLayer::SetVisible(bool visible) {
    ShowParts(visible);
    SetRecordVisible(main_, visible);
}

bool CCharLayer::SetAlpha(i32 alpha) {
    if (!base_.GetWidth()) return false;
    alpha = std::clamp(alpha, 0, 256);
    // Compared with the opacity shown: a 255 after a 256 (shown as 255) changes nothing, and
    // the scripted 256 stays.
    if (alpha == main_.opacity) return true;
    const i32 shown = std::min(alpha, 255);
    main_.opacity = shown;
    overlay_.opacity = shown;
    scriptedAlpha_ = alpha;
    Invalidate(main_);
    Invalidate(overlay_);
    return true;
}

i32 CCharLayer::GetAlpha() const {
    return std::min(main_.opacity, 255);
}

void CCharLayer::SetOrder(i32 priority) {
    order_ = priority;
    main_.priority = priority;
    if (layers_.HasLayer(&main_)) {
        layers_.SortLayers();
        Invalidate(main_);
    }
    // The parts sit one above the picture. INT32_MAX is passed as is, since adding 1 would
    // overflow.
    SetPartOrder(priority == INT32_MAX ? priority : priority + 1, true);
}

void CCharLayer::RestoreOrder(i32 priority) {
    SetOrder(priority);
    // The line keeps the picture's priority alone. One that "order" gave (100 + 4n) had the
    // overlay put three above it; without that the overlay would come back under its picture.
    const i32 above = priority - CCharLayerManager::MainPriority(0);
    // Only priorities in the 4-step pattern above MainPriority(0) move the overlay. Any other
    // priority leaves the overlay's priority unchanged.
    if (above < 0 || above % 4 != 0) return;
    overlay_.priority = CCharLayerManager::OverlayPriority(above / 4);
    if (layers_.HasLayer(&overlay_)) layers_.SortLayers();
    Invalidate(overlay_);
}

void CCharLayer::SetPartOrder(i32 order, bool notify) {
    partOrder_ = order;
    // Without notify the stage record is not even looked up.
    if (StageRecord* stage = notify ? Stage() : nullptr)
        stage->SetLayerPartPriority(serial_, order);
}

void CCharLayer::SetKeep(bool keep) {
    keep_ = keep;
    main_.forceComposite = keep;
    if (StageRecord* stage = Stage()) stage->SetLayerPartFlag(serial_, keep);
}

void CCharLayer::MarkAnimatersUndrawn() {
    if (StageRecord* stage = Stage()) stage->SetLayerDrawn(serial_);
}

void CCharLayer::SetAvailable(bool available) {
    for (LayerEntry* record : {&main_, &overlay_}) {
        // Records already in the wanted state are skipped, so they are not redrawn.
        if (record->composited == available) continue;
        record->composited = available;
        Invalidate(*record);
    }
}

void CCharLayer::BringIn() {
    SetAvailable(true);
    // Drops the leading "~", so IsDefinitionHeldOut turns false.
    if (IsDefinitionHeldOut()) definitionKey_.erase(0, 1);
}

bool CCharLayer::Resize(i32 w, i32 h) {
    if (w < 1 || h < 1) return false;
    Invalidate(main_);
    for (auto [surface, record] :
         {std::pair{&base_, &main_}, std::pair{&overlaySurface_, &overlay_}}) {
        if (!surface->GetWidth()) continue;
        ImageSurface copy;
        // The old picture is copied, the surface is remade at w x h and the copy is scaled back
        // onto it. If either step fails, that surface is left as it was and the loop goes on.
        if (!copy.CopyFrom(surface) || !surface->Create(w, h, 32)) continue;
        surface->SetName(copy.GetName());
        ScaledCopy(surface, &copy, nullptr);
        // The record keeps its place: the picture's top-left corner stays where it was.
        const Point at = record->position;
        AttachPicture(*record, *surface);
        record->SetPosition(&at);
    }
    // The composed copy is dropped and marked dirty, to be rebuilt at the new size.
    main_.SetOwnedSurface(nullptr);
    partsDirty_ = true;
    Invalidate(main_);
    return true;
}

i32 CCharLayer::CollectBounds(std::multimap<i32, const LayerEntry*>& records) const {
    // The overlay is counted only together with a main record that shows.
    if (!main_.visible || !main_.composited || main_.opacity <= 0 || excluded_) return 0;
    records.emplace(main_.priority, &main_);
    if (!overlay_.visible || !overlay_.GetDrawSurface()) return 1;
    records.emplace(overlay_.priority, &overlay_);
    return 2;
}

void CCharLayer::SetExcluded(bool excluded) {
    excluded_ = main_.excluded = excluded;
}

Point CCharLayer::GetPosition() const {
    return moving_ ? Point{movingX_, movingY_} : Point{x_, y_};
}

void CCharLayer::StartMove(const Move& move, u32 nowTicks) {
    // Starting from the moving position lets a new move begin where a running one stands.
    const Point from = GetPosition();
    moveStart_ = nowTicks, moveDuration_ = move.duration;
    startX_ = from.x, startY_ = from.y;
    movingX_ = from.x, movingY_ = from.y;
    x_ = move.relative ? from.x + move.x : move.x;
    y_ = move.relative ? from.y + move.y : move.y;
    startAlpha_ = GetAlpha();
    // The target opacity is capped at 256, and a negative alpha keeps the current one.
    scriptedAlpha_ = move.alpha < 0 ? startAlpha_ : std::min(move.alpha, 256);
    easingX_ = move.easingX, easingY_ = move.easingY;
    blocking_ = move.blocking;
    moving_ = true;
}

bool CCharLayer::UpdateMove(u32 nowTicks) {
    if (!moving_) return false;
    const u32 elapsed = nowTicks - moveStart_;
    // A duration of 0 lands on the first update.
    if (elapsed >= moveDuration_) {
        FinishMove();
        return false;
    }
    const double t = MoveFraction(elapsed, moveDuration_);
    movingX_ = EasedPosition(startX_, x_, easingX_, t);
    movingY_ = EasedPosition(startY_, y_, easingY_, t);
    Place(movingX_, movingY_);
    // Fading is skipped for motion layers, and when the start and target opacity match.
    if (!IsMotion() && startAlpha_ >= 0 && startAlpha_ != scriptedAlpha_) {
        const i32 alpha = std::clamp(FadedAlpha(startAlpha_, scriptedAlpha_, t), 0, 255);
        main_.opacity = overlay_.opacity = alpha;
        Invalidate(main_);
    }
    return blocking_;
}

void CCharLayer::FinishMove() {
    if (!moving_) return;
    moving_ = false;
    // ShowAt at the target also shows the overlay and parts; SetAlpha then settles the target
    // opacity, including 256.
    ShowAt(x_, y_);
    if (scriptedAlpha_ >= 0) SetAlpha(scriptedAlpha_);
    blocking_ = false;
}

void CCharLayer::DrawParts(bool on, i32 count, i32 rate, i32 extra) {
    const ImageSurface* shown = main_.GetDrawSurface();
    const std::string name = shown ? shown->GetName() : std::string();
    // The same running sequence with the same parameters is not restarted.
    if (on && shown && sequence_.Matches(name, count, rate, extra)) return;
    (void)sequence_.Start(on && shown, name, count, rate, extra, GetGraphicsClock().Ticks());
}

bool CCharLayer::UpdateFrameAnimation(u32 nowTicks, double msPerTick) {
    const std::string name = sequence_.Step(nowTicks, msPerTick);
    // An empty name means no new frame is due.
    if (name.empty()) return false;
    Invalidate(main_);
    if (!LoadPictureFromArchive(&base_, kCharPictureSlot, name, true)) {
        (void)base_.Create(-1, -1, 32);
        return false;
    }
    partsDirty_ = true;
    Invalidate(main_);
    layers_.SetChanged(true);
    return true;
}

CharState CCharLayer::State() const {
    CharState s;
    s.image = image_, s.overlay = overlayName_, s.third = third_;
    s.x = x_, s.y = y_, s.visible = main_.visible, s.alpha = scriptedAlpha_;
    s.parent = parent_, s.order = order_;
    s.sequenceOn = sequence_.IsOn(), s.frameCount = sequence_.Count();
    s.rate = sequence_.Rate(), s.extra = sequence_.Extra(), s.keep = keep_;
    s.definitionHeldOut = IsDefinitionHeldOut();
    // A running move is saved as landed, and its end shows the parts.
    s.partsHeld = main_.visible && !partsShown_ && !moving_ &&
                  (overlaySurface_.GetWidth() || !definitionKey_.empty());
    return s;
}

std::string CCharLayer::GetStateLine() const {
    return FormatCharStateLine(State());
}

bool CCharLayer::RestoreState(const std::string& fields, bool reload) {
    CharState s;
    if (!ParseCharStateFields(fields, s)) return false;
    // A definition loaded held out comes back so, and the next stage clear leaves the layer as
    // it would have without the save.
    const bool available = IsAvailable();
    // The definition is loaded with the layer out of the composition. The earlier availability is
    // put back whether or not loading worked.
    if (reload && s.definitionHeldOut) SetAvailable(false);
    const bool loaded = !reload || LoadImages(s.image, s.overlay, s.third);
    SetAvailable(available);
    if (!loaded) return false;
    // ShowAt shows everything; SetVisible then applies the saved visibility, and held parts are
    // hidden again.
    ShowAt(s.x, s.y);
    SetVisible(s.visible);
    if (s.visible && s.partsHeld) ShowParts(false);
    SetAlpha(s.alpha);
    parent_ = s.parent;
    // A negative order means none was set, so the priority stays.
    if (s.order >= 0) RestoreOrder(s.order);
    DrawParts(s.sequenceOn, s.frameCount, s.rate, s.extra);
    SetKeep(s.keep);
    Invalidate(main_);
    return true;
}

void CCharLayer::RefreshOverride() {
    partsDirty_ = true;
}

void CCharLayer::SetPartImage(LayerEntry* part, ImageSurface* surface) {
    parts_[part] = surface;
    partsDirty_ = true;
}

void CCharLayer::SetUsingOverride(bool on) {
    usingOverride_ = on;
    partsDirty_ = true;
    ComposeParts();
}

bool CCharLayer::ComposeBase(ImageSurface& composed) const {
    // Without the override, the composed copy is just the picture.
    if (!usingOverride_) return composed.CopyFrom(&base_);
    const i32 w = base_.GetWidth(), h = base_.GetHeight();
    if (!composed.Create(w, h, 32)) return false;
    composed.Clear();
    // The stage as the screen shows it here, without any character: the one this layer
    // replaces must not shine through it.
    const Rect area{main_.position.x, main_.position.y, main_.position.x + w,
                    main_.position.y + h};
    layers_.RenderBelowTo(&composed, area,
                          std::min(main_.priority, CCharLayerManager::MainPriority(0)));
    // Where nothing lies behind, the screen is still something the picture covers: the copy is
    // opaque as a whole and keeps that alpha under the picture.
    composed.MakeOpaque(nullptr);
    AlphaBlitKeepAlpha(&composed, &base_, nullptr, nullptr);
    return true;
}

void CCharLayer::ComposeParts() {
    // Nothing is done unless the parts are dirty and a picture exists. The flag clears before
    // composing, so a failed compose waits for the next change.
    if (!partsDirty_ || !base_.GetWidth()) return;
    partsDirty_ = false;
    if (parts_.empty() && !usingOverride_) {
        // Nothing drawn over the picture: it is shown as it is.
        if (main_.GetOwnedSurface()) {
            main_.SetOwnedSurface(nullptr);
            Invalidate(main_);
        }
        return;
    }
    auto composed = std::make_unique<ImageSurface>();
    if (!ComposeBase(*composed)) return;
    for (const auto& [part, surface] : parts_) {
        if (!surface || !part->visible) continue;
        // Part positions are turned into coordinates relative to the picture's corner.
        const Point at{part->position.x - main_.position.x, part->position.y - main_.position.y};
        DrawLayerBlended(composed.get(), surface, part->sourceRect, at, *part);
    }
    // The owned copy is what the record shows from now on, in place of base_.
    main_.SetOwnedSurface(std::move(composed));
    Invalidate(main_);
}

}  // namespace vosk
