#pragma once
// One picture the script places on the stage by id: a character, a prop. It owns two compositor
// records (the picture and an optional overlay above it), its place, a timed move with easing
// and fading, a numbered-frame sequence and the state line it is saved as. Animated parts (eyes,
// mouths) draw into a composed copy of its picture through the CharacterPartHost side.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/CharacterPartHost.h"
#include "stage/chars/CharStateLine.h"
#include "stage/chars/FrameSequence.h"

namespace vosk {

class CLayerManager;
class StageRecord;

// The stage record whose animators (eyes, mouths) follow the character layers; null when none.
using CharStageSource = std::function<StageRecord*()>;

// The archive slot the character pictures come from.
inline constexpr int kCharPictureSlot = 3;

class CCharLayer : public CharacterPartHost {
  public:
    CCharLayer(i32 id, CLayerManager& layers);
    ~CCharLayer() override;
    CCharLayer(const CCharLayer&) = delete;
    CCharLayer& operator=(const CCharLayer&) = delete;

    LayerEntry& Main() { return main_; }
    const LayerEntry& Main() const { return main_; }
    LayerEntry& Overlay() { return overlay_; }
    i32 GetId() const { return id_; }
    void SetId(i32 id) { id_ = id; }
    u32 GetSerial() const { return serial_; }
    virtual bool IsMotion() const { return false; }
    // Not owned; the layer tells the chosen stage record about its place, visibility, part
    // priority and keep flag, and loads its picture's definition into it.
    void SetStageSource(const CharStageSource* source) { stageSource_ = source; }

    // False (an empty screen-size picture stays) when the image is missing.
    [[nodiscard]] bool LoadImages(const std::string& image, const std::string& overlay,
                                  const std::string& third);
    // Script coordinates: x is the picture's horizontal centre, y its bottom edge's height above
    // the screen's bottom.
    virtual void ShowAt(i32 x, i32 y);
    virtual void Place(i32 x, i32 y);
    // Shows the picture alone: the overlay and the animated parts come out with the next
    // ShowAt (a "pos", the end of a move) or SetVisible.
    void ShowMain();
    void SetVisible(bool visible);
    bool IsVisible() const { return main_.visible; }
    // Clamped to 0..256; 256 is kept as such and shown as 255. A value the picture already
    // shows changes nothing. False without a picture.
    virtual bool SetAlpha(i32 alpha);
    i32 GetAlpha() const;
    void SetOrder(i32 priority);
    // SetOrder with the priority a saved line gives.
    void RestoreOrder(i32 priority);
    i32 GetOrder() const { return order_; }
    i32 GetPartOrder() const { return partOrder_; }
    // With notify the animators of this layer take the priority too.
    void SetPartOrder(i32 order, bool notify = false);
    void SetParent(i32 parent) { parent_ = parent; }
    i32 GetParent() const { return parent_; }
    void SetKeep(bool keep);
    bool GetKeep() const { return keep_; }
    virtual void SetExcluded(bool excluded);
    bool IsExcluded() const { return excluded_; }
    i32 GetX() const { return x_; }
    i32 GetY() const { return y_; }
    void SetX(i32 x) { x_ = x; }
    void SetY(i32 y) { y_ = y; }
    // Redraws the picture (and overlay) scaled to w x h where it stands, its top-left corner
    // kept; false when either is below 1.
    [[nodiscard]] bool Resize(i32 w, i32 h);
    // Adds the records that show (visible, composited, not clear, not excluded) under their
    // priorities; how many.
    virtual i32 CollectBounds(std::multimap<i32, const LayerEntry*>& records) const;
    // The stage record drops this layer's animators' drawn mark (a kept layer survived a clear).
    void MarkAnimatersUndrawn();
    // Whether the picture and overlay take part in the composition.
    void SetAvailable(bool available);
    bool IsAvailable() const { return main_.composited; }
    // Comes into the composition around a capture or after a stage clear: the definition
    // loaded while held out drops the "~" in front of its key, and the layer is from then on
    // one the next stage clear removes.
    void BringIn();
    const std::string& GetDefinitionKey() const { return definitionKey_; }
    // Its definition was loaded while the layer was held out and it has not been brought in
    // since: a stage clear leaves it, even when a script made it available meanwhile.
    bool IsDefinitionHeldOut() const { return !definitionKey_.empty() && definitionKey_[0] == '~'; }
    i32 GetWidth() const { return base_.GetWidth(); }
    i32 GetHeight() const { return base_.GetHeight(); }
    // The moving position during a move, else the resting one.
    Point GetPosition() const;
    const std::string& GetImageName() const { return image_; }

    struct Move {
        i32 x = 0, y = 0;
        i32 easingX = 0, easingY = 0;
        u32 duration = 0;
        bool relative = false;
        bool blocking = false;
        // Negative: the opacity stays.
        i32 alpha = -1;
    };
    void StartMove(const Move& move, u32 nowTicks);
    // Once per frame; true while a blocking move runs.
    bool UpdateMove(u32 nowTicks);
    void FinishMove();
    bool IsMoving() const { return moving_; }
    bool IsMoveBlocking() const { return moving_ && blocking_; }

    // Starts, restarts or stops the numbered-frame sequence from the present picture's name.
    void DrawParts(bool on, i32 count, i32 rate, i32 extra);
    // Once per frame; true when a new frame was loaded.
    virtual bool UpdateFrameAnimation(u32 nowTicks, double msPerTick);

    virtual std::string GetStateLine() const;
    // The fields after the tag; false (nothing changed) when too short or the picture is missing.
    [[nodiscard]] bool RestoreState(const std::string& fields, bool reload);

    // Draws the animated parts over a copy of the picture (with the override in use, over the
    // stage behind it).
    void ComposeParts();
    // In use, the layer shows its picture composed over the stage behind it, opaque as a whole:
    // fading it in then fades out whatever else stands there (a character replaced by another).
    void SetUsingOverride(bool on);
    bool IsUsingOverride() const { return usingOverride_; }
    void RefreshOverride() override;
    void SetPartImage(LayerEntry* part, ImageSurface* surface) override;
    const LayerEntry* MainRecord() const override { return &main_; }

  protected:
    CLayerManager& layers_;
    void Invalidate(LayerEntry& record);

  private:
    void SetRecordVisible(LayerEntry& record, bool visible);
    // The overlay and the animated parts alone.
    void ShowParts(bool shown);
    void PlaceRecord(LayerEntry& record, Point at);
    void AttachPicture(LayerEntry& record, ImageSurface& surface);
    CharState State() const;
    StageRecord* Stage() const;
    void LoadDefinition();
    // The picture the parts are drawn over; false when it cannot be made.
    bool ComposeBase(ImageSurface& composed) const;

    i32 id_;
    u32 serial_;
    i32 order_ = -1, partOrder_ = 1999000, parent_ = -1;
    bool keep_ = false, excluded_ = false;
    i32 x_ = 0, y_ = 0, movingX_ = 0, movingY_ = 0, startX_ = 0, startY_ = 0;
    i32 easingX_ = 0, easingY_ = 0;
    bool moving_ = false, blocking_ = false;
    u32 moveStart_ = 0, moveDuration_ = 0;
    i32 startAlpha_ = 256, scriptedAlpha_ = 256;
    std::string image_, overlayName_, third_;
    std::string definitionKey_;
    const CharStageSource* stageSource_ = nullptr;
    ImageSurface base_, overlaySurface_;
    LayerEntry main_, overlay_;
    FrameSequence sequence_;
    bool partsDirty_ = false;
    // The overlay and the animated parts show with the picture (ShowAt, SetVisible); false
    // while a "order", "blendrate" or move showed the picture alone.
    bool partsShown_ = false;
    bool usingOverride_ = false;
    std::map<LayerEntry*, ImageSurface*> parts_;
};

}  // namespace vosk
