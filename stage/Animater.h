#pragma once
// One animated part of a picture on the stage: the part's frame images by name, one part record
// in the compositor and a rule choosing the frame shown (eyes blink by tables, mouths follow the
// voice, other parts play a frame list). The stage record owns every animator and steps them
// once per frame with the game clock's total, in 10 ms ticks. Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/AnimaterBinding.h"
#include "stage/AnimaterServices.h"

namespace vosk {

// Part priorities that mark a part of a background or foreground definition: such parts follow
// the scrolled layer (alternative offset) instead of the stage view (base offset).
inline constexpr i32 kBackgroundPartPriority = 941110;
inline constexpr i32 kForegroundPartPriority = 941500;
inline constexpr i32 kStagePartPriority = 15;
// What GetPriority answers without a part record.
inline constexpr i32 kNoPartPriority = 1999000;

// A frame image with its placement on the picture the part belongs to.
struct AnimaterFrame {
    std::unique_ptr<ImageSurface> surface;
    Point placement;
};

class Animater {
  public:
    // The part record is made here (composited = drawn, visible = visible) and listed with the
    // services' compositor at `priority`.
    Animater(const std::string& name, const AnimaterServices& services, i32 priority, bool visible,
             bool drawn);
    virtual ~Animater();
    Animater(const Animater&) = delete;
    Animater& operator=(const Animater&) = delete;

    // Keeps (name, surface) as a frame unless the name is taken; the surface may be null (an
    // entry without image). `placement` is the part's top-left corner on its picture.
    virtual void AddSequence(const std::string& name, std::unique_ptr<ImageSurface> surface,
                             Point placement);
    ImageSurface* FindSequence(const std::string& name) const;
    virtual void Rewind() { started_ = false; }
    virtual void ShowRestFrame() = 0;
    // What a part shows when it comes out for the first time: its resting frame, unless its
    // rule stands on a frame of its own.
    virtual void ShowFirstFrame() { ShowRestFrame(); }
    // Shows the frame (the blank picture for an unknown name, the record's own picture for a
    // frame without image) and passes the name to children.
    void SelectSequence(const std::string& name);
    // Places a frame on a part record; null surface: the record's own picture. A hidden
    // animator places and keeps nothing: when it comes out, its record shows what it showed.
    void SetPart(LayerEntry* record, ImageSurface* surface);
    void Reapply();
    virtual void Update(u32 clock) = 0;

    void SetTargetPosition(i32 x, i32 y) { target_ = {x, y}; }
    Point GetTargetPosition() const { return target_; }
    void SetBasePosition(i32 x, i32 y);
    // The base position of a window onto a picture repeated every `period` pixels across: the
    // part shows with the copy of its picture that first reaches into the window.
    void SetRepeatedBasePosition(i32 x, i32 y, i32 period);
    void SetAltPosition(Point point);
    // Where the layers of the picture the part belongs to are shown, against their own place (a
    // shake moves them): the part moves with them.
    void SetShift(Point shift);
    // Alpha-blits the current frame into `target` at the part record's position; `origin` is
    // the screen point of the target's top-left corner.
    void DrawPart(ImageSurface* target, Point origin = {}) const;
    bool HasTarget() const;
    bool HasFixedPriority() const;
    i32 GetPriority() const;

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    void SetNames(const std::string& name, const std::string& second) {
        name_ = name;
        secondName_ = second;
    }
    // Shown for the first time (its record never held a frame), the part shows its resting one.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    void AttachLayer(i32 opacity);
    void SetPriority(i32 priority);
    LayerEntry* GetPartRecord() const { return part_.get(); }
    LayerEntry* GetPart() const { return part_.get(); }
    void SetSecondName(const std::string& name) { secondName_ = name; }
    const std::string& GetSecondName() const { return secondName_; }
    void SetDrawn(bool drawn, bool invalidate);
    bool IsDrawn() const { return part_ && part_->composited; }
    void EnsureDrawn(bool invalidate);
    void ToggleDrawn(bool invalidate);
    // The serial of the character layer the part follows (0: none), also kept in the record.
    void SetTargetSerial(u32 serial);
    u32 GetTargetSerial() const { return targetSerial_; }
    void AddChild(Animater* child) { children_.insert(child); }
    bool HasFrames() const { return !children_.empty(); }
    i32 GetPartPriority() const { return part_ ? part_->priority : 0; }
    LayerEntry* GetCurrentPart() const { return currentPart_; }
    ImageSurface* GetCurrentSurface() const { return currentSurface_; }
    virtual void OnVoice() {}
    void MarkPending() { pending_ = true; }
    void ClearPending() {
        pending_ = false;
        stopped_ = false;
    }
    bool IsPending() const { return pending_; }

  protected:
    // The picture that stands for "no frame".
    ImageSurface* Blank() { return &blank_; }
    // The frame of that name, or null.
    AnimaterFrame* FindFrame(const std::string& name);
    AnimaterBinding& Binding() { return *binding_; }
    const AnimaterServices& Services() const { return services_; }
    // Lists the record; `setPriority` false writes the priority directly (mouths).
    void SetUp(i32 priority, bool setPriority);

    bool started_ = false;
    bool pending_ = false;
    bool stopped_ = false;

  private:
    Point PlacementOf(const ImageSurface* surface) const;
    // The screen point of the picture's top-left corner the part's placement counts from.
    Point PictureOrigin() const;

    std::string name_;
    std::string secondName_;
    AnimaterServices services_;
    std::unique_ptr<AnimaterBinding> binding_;
    std::unique_ptr<LayerEntry> part_;
    bool visible_;
    Point target_;
    Point base_;
    Point alt_;
    Point shift_;
    std::map<std::string, AnimaterFrame> frames_;
    LayerEntry* currentPart_ = nullptr;
    ImageSurface* currentSurface_ = nullptr;
    u32 targetSerial_ = 0;
    std::set<Animater*> children_;
    ImageSurface blank_;
};

}  // namespace vosk
