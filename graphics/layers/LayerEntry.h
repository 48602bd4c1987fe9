#pragma once
// One drawable layer: a rectangle of a picture placed on the 1024 x 640 screen with a priority,
// flags, an opacity and a blend mode. A plain record: owners embed it, set its fields and hand
// it to the one CLayerManager, which keeps it listed (and composes it) until it is removed.
#include <memory>
#include <string>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

// Blend modes as the software compositor draws them.
enum BlendMode : i32 {
    kBlendNormal = 0,
    kBlendScreen = 1,
    kBlendOverlay = 2,
    kBlendMultiply = 3,
    kBlendAdd = 4,
};

// Priorities with a meaning of their own: the overlay classes, which normal composition leaves
// out unless asked, and the double-buffered layers.
inline constexpr i32 kDefaultLayerPriority = 10;
inline constexpr i32 kOverlayPriority = 15;
inline constexpr i32 kOverlayPriority2 = 941110;
inline constexpr i32 kDoubleBufferPriority = 942000;

// An opacity of 256 (the initial value) means "never scaled"; set values lie in 0..255.
inline constexpr i32 kUnscaledOpacity = 256;

inline bool IsOverlayPriority(i32 priority) {
    return priority == kOverlayPriority || priority == kOverlayPriority2;
}

// 1 for "_sc.png", 2 "_ov.png", 3 "_ml.png", 4 "_ad.png" at the end of the name (ASCII case
// ignored); 0 for any other name.
i32 BlendModeFromName(const std::string& name);

// Kept for the character layers; nothing in the compositor reads it.
struct LayerRotation {
    bool active = false;
    double angle = 0.0;
    Point centre;
    Point origin;
};

class LayerEntry {
  public:
    LayerEntry();
    // Leaves the manager it is listed in and frees the owned surface.
    ~LayerEntry();
    LayerEntry(const LayerEntry&) = delete;
    LayerEntry& operator=(const LayerEntry&) = delete;

    // Every field back to its initial value (the owned surface is freed); stays listed.
    void Init();
    void InitWithSurface(ImageSurface* surface);
    // Null: hidden, nothing else changes. Otherwise shown; with reset the position becomes (0, 0)
    // and the source rectangle the whole surface; a named surface sets the blend mode.
    void AttachSurface(ImageSurface* surface, bool reset);
    void ResetSourceRect();
    // Null means (0, 0). Adds no dirty rectangle (CLayerManager::SetPosition does).
    void SetPosition(const Point* point);

    // The picture drawn: the owned surface, else the second one, else the attached one.
    ImageSurface* GetDrawSurface() const;
    // Takes a picture over; it is drawn in preference to both other surfaces.
    void SetOwnedSurface(std::unique_ptr<ImageSurface> surface);
    ImageSurface* GetOwnedSurface() const { return ownedSurface_.get(); }

    // The manager the entry is listed in; null when none.
    CLayerManager* Manager() const { return manager_; }

    i32 priority = kDefaultLayerPriority;
    ImageSurface* surface = nullptr;        // not owned
    ImageSurface* secondSurface = nullptr;  // not owned
    bool excluded = false;
    bool composited = true;
    bool visible = false;
    // Blend mode 0: clear = opaque copy, set = alpha blend with the opacity.
    bool scaled = false;
    // With scaled: copy the pixels whose alpha is not 0, unblended.
    bool alphaTest = false;
    Point position;
    Rect sourceRect;
    i32 opacity = kUnscaledOpacity;
    LayerRotation rotation;
    i32 blendMode = kBlendNormal;
    // The character layer this entry stands for (0: none); with lookUpBySerial the picture is
    // found through the current scene at drawing time.
    i32 charSerial = 0;
    bool lookUpBySerial = false;
    // Takes part in software composition even while not composited.
    bool forceComposite = false;
    // Goes on being shown while the display is paused: a movie plays on behind other windows.
    bool showsWhilePaused = false;
    Rect spareRect;

  private:
    friend class CLayerManager;
    std::unique_ptr<ImageSurface> ownedSurface_;
    CLayerManager* manager_ = nullptr;
};

}  // namespace vosk
