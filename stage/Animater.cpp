/*
 * An animated stage part: named frames (a surface and its placement) in frames_, and one
 * LayerEntry record that the AnimaterBinding hands to the compositor. The constructor fills the
 * record, but only SetUp adds it as a layer. SetPart, reached from sequence selection and every
 * position change, places the record at placement + target_ + PictureOrigin(), the origin being
 * shift_ minus the base_ or alt_ window, and remembers it in currentPart_ and currentSurface_ for
 * Reapply and DrawPart. Sequence selection passes down to every child.
 */
#include "stage/Animater.h"

#include "core/Saturate.h"
#include "graphics/pictures/AlphaBlit.h"
#include "stage/RepeatedPicture.h"

namespace vosk {

Animater::Animater(const std::string& name, const AnimaterServices& services, i32 priority,
                   bool visible, bool drawn)
    : name_(name), services_(services), visible_(visible) {
    (void)blank_.Create(1, 1, 32);
    blank_.Clear();
    binding_ = std::make_unique<AnimaterBinding>(this, services.layers, services.partHosts);
    part_ = std::make_unique<LayerEntry>();
    part_->composited = drawn;
    part_->visible = visible;
    part_->priority = priority;
}

Animater::~Animater() {
    // The record shows a frame surface: it leaves the compositor before the frames go.
    binding_.reset();
    part_.reset();
    frames_.clear();
}

void Animater::SetUp(i32 priority, bool setPriority) {
    // Once the record is added, the base and alt positions are reset to (0, 0), and each reset
    // re-places the record.
    binding_->AddLayer(part_.get());
    if (setPriority) binding_->SetPriority(part_.get(), priority);
    SetBasePosition(0, 0);
    SetAltPosition({0, 0});
}

void Animater::AddSequence(const std::string& name, std::unique_ptr<ImageSurface> surface,
                           Point placement) {
    // A name already held keeps its first frame; the surface passed in goes with the temporary
    // frame.
    frames_.try_emplace(name, AnimaterFrame{std::move(surface), placement});
}

AnimaterFrame* Animater::FindFrame(const std::string& name) {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

ImageSurface* Animater::FindSequence(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.surface.get();
}

Point Animater::PlacementOf(const ImageSurface* surface) const {
    if (!surface) return {};
    // A linear search by pointer; a surface in no frame places at (0, 0).
    for (const auto& [name, frame] : frames_)
        if (frame.surface.get() == surface) return frame.placement;
    return {};
}

void Animater::SelectSequence(const std::string& name) {
    const AnimaterFrame* frame = FindFrame(name);
    if (frame) {
        binding_->SetVisible(part_.get(), visible_);
        // An entry stored without an image leaves the record showing what it shows.
        SetPart(part_.get(), frame->surface.get());
    } else {
        SetPart(part_.get(), Blank());
    }
    // Children get the same name whether or not this part holds it.
    for (Animater* child : children_) child->SelectSequence(name);
}

void Animater::SetPart(LayerEntry* record, ImageSurface* surface) {
    // While hidden nothing is placed, and currentPart_ keeps its old value.
    if (!visible_) return;
    if (record) {
        if (!surface) {
            // A null surface re-places what the record already shows; if it shows nothing, nothing
            // moves.
            surface = record->GetDrawSurface();
            if (!surface) return;
        } else {
            binding_->SetSurface(record, surface);
        }
    }
    const Point placement = PlacementOf(surface);
    const Point origin = PictureOrigin();
    // Placement (10, 5), target_ (100, 0), shift_ (0, 0) and window (30, 20) give origin (-30,
    // -20) and position (80, -15).
    binding_->SetPosition(record, {SaturatingAdd(i64{placement.x} + target_.x, origin.x),
                                   SaturatingAdd(i64{placement.y} + target_.y, origin.y)});
    currentPart_ = record;
    currentSurface_ = surface;
}

void Animater::Reapply() {
    if (!currentPart_ || !currentSurface_) return;
    const Point placement = PlacementOf(currentSurface_);
    // Unlike SetPart, a part with a target leaves the origin out.
    const Point origin = HasTarget() ? Point{} : PictureOrigin();
    binding_->SetPosition(currentPart_, {SaturatingAdd(i64{placement.x} + target_.x, origin.x),
                                         SaturatingAdd(i64{placement.y} + target_.y, origin.y)});
}

Point Animater::PictureOrigin() const {
    // Background and foreground parts are placed against the alt window, others against the base.
    const Point window = HasFixedPriority() ? alt_ : base_;
    return {SaturatingAdd(shift_.x, -i64{window.x}), SaturatingAdd(shift_.y, -i64{window.y})};
}

void Animater::SetBasePosition(i32 x, i32 y) {
    base_ = {x, y};
    SetPart(part_.get(), nullptr);
}

void Animater::SetRepeatedBasePosition(i32 x, i32 y, i32 period) {
    if (period <= 0) return SetBasePosition(x, y);
    const i64 left = i64{PlacementOf(currentSurface_).x} + target_.x;
    const i64 width = currentSurface_ ? currentSurface_->GetWidth() : 0;
    const i64 copy = FirstCopyInWindow(left, width, x, period);
    // The base x moves back by whole periods: x 1000, period 400 and copy 2 give 200.
    SetBasePosition(SaturatingAdd(x, -copy * period), y);
}

void Animater::SetAltPosition(Point point) {
    alt_ = point;
    SetPart(part_.get(), nullptr);
}

void Animater::SetShift(Point shift) {
    // An unchanged shift skips re-placing.
    if (shift == shift_) return;
    shift_ = shift;
    SetPart(part_.get(), nullptr);
}

void Animater::DrawPart(ImageSurface* target, Point origin) const {
    if (!target || !currentPart_) return;
    // Drawn at the record's position relative to `origin`.
    const Point at{SaturatingAdd(currentPart_->position.x, -i64{origin.x}),
                   SaturatingAdd(currentPart_->position.y, -i64{origin.y})};
    AlphaBlitIfAny(target, currentPart_->GetDrawSurface(), &at);
}

bool Animater::HasTarget() const {
    return part_ && !part_->lookUpBySerial && part_->charSerial > 0;
}

bool Animater::HasFixedPriority() const {
    return part_ && (part_->priority == kBackgroundPartPriority ||
                     part_->priority == kForegroundPartPriority);
}

i32 Animater::GetPriority() const {
    return part_ ? part_->priority : kNoPartPriority;
}

void Animater::SetVisible(bool visible) {
    visible_ = visible;
    binding_->SetVisible(part_.get(), visible);
    // Nothing is placed while hidden: a part that comes out for the first time (its character
    // was loaded hidden) would otherwise stand empty until its rule next picks a frame, a mouth
    // until its character speaks.
    if (visible && part_ && !part_->GetDrawSurface()) ShowFirstFrame();
}

void Animater::AttachLayer(i32 opacity) {
    binding_->SetOpacity(part_.get(), opacity);
}

void Animater::SetPriority(i32 priority) {
    binding_->SetPriority(part_.get(), priority);
}

void Animater::SetDrawn(bool drawn, bool invalidate) {
    if (!part_) return;
    part_->composited = drawn;
    // composited changes at once; the layer is redrawn only when asked.
    if (invalidate) binding_->InvalidateLayer(part_.get());
}

void Animater::EnsureDrawn(bool invalidate) {
    // Only turns drawing on, never off.
    if (!IsDrawn()) SetDrawn(true, invalidate);
}

void Animater::ToggleDrawn(bool invalidate) {
    SetDrawn(!IsDrawn(), invalidate);
}

void Animater::SetTargetSerial(u32 serial) {
    targetSerial_ = serial;
    // A serial above 2147483647 becomes negative in the record, which HasTarget treats as no
    // target.
    if (part_) part_->charSerial = static_cast<i32>(serial);
}

}  // namespace vosk
