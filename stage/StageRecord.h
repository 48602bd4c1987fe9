#pragma once
// One composed stage: the sky, the background with up to two extra pictures, the foreground,
// the stage picture and the stand pictures drawn onto it, their colour and tone, and the
// animators of every animated part. The record does not own its screen layers: the owner hands
// in the layer records and surfaces (SetLayers), the tone pictures (SetTones) and the caches,
// and the record fills them. Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/AnimaterServices.h"
#include "stage/EyeAnimater.h"
#include "stage/LipAnimater.h"
#include "stage/UniAnimater.h"

namespace vosk {

class LayerEntry;
class StageInfo;
class SurfaceCache;

// Archive slots the stage reads from.
inline constexpr i32 kBackgroundSlot = 1;
inline constexpr i32 kStagePictureSlot = 2;
inline constexpr i32 kStandSlot = 3;
inline constexpr i32 kSystemSlot = 4;

// The screen layers a stage fills and the surfaces they draw; each pointer null or valid for
// the record's life.
struct StageLayers {
    LayerEntry* background = nullptr;
    LayerEntry* foreground = nullptr;
    LayerEntry* sky = nullptr;
    LayerEntry* second = nullptr;
    LayerEntry* third = nullptr;
    ImageSurface* backgroundSurface = nullptr;
    ImageSurface* foregroundSurface = nullptr;
    ImageSurface* skySurface = nullptr;
    ImageSurface* secondSurface = nullptr;
    ImageSurface* thirdSurface = nullptr;
};

// Tone pictures (null or ready): the inverted ones tint by overlay, the others by screen; the
// background pair also serves the foreground.
struct StageTones {
    ImageSurface* stageInverted = nullptr;
    ImageSurface* standInverted = nullptr;
    ImageSurface* stage = nullptr;
    ImageSurface* stand = nullptr;
    ImageSurface* backgroundInverted = nullptr;
    ImageSurface* background = nullptr;
};

// Hue -180..180, saturation and brightness -100..100.
struct StageColour {
    i32 hue = 0;
    i32 saturation = 0;
    i32 brightness = 0;
    bool IsZero() const { return hue == 0 && saturation == 0 && brightness == 0; }
};

class StageRecord {
  public:
    template <class T>
    using AnimaterMap = std::map<std::string, std::unique_ptr<T>>;

    // `target` receives the stage picture and the stands; `voiceSource` (may be null) gives the
    // placement flags, read here, and the voice.
    StageRecord(ImageSurface* target, StageInfo* voiceSource, const AnimaterServices& services);
    ~StageRecord();
    StageRecord(const StageRecord&) = delete;
    StageRecord& operator=(const StageRecord&) = delete;

    void SetLayers(const StageLayers& layers) { layers_ = layers; }
    const StageLayers& Layers() const { return layers_; }
    void SetTones(const StageTones& tones) { tones_ = tones; }
    // Not owned; null loads from the archives.
    void SetPictureCache(SurfaceCache* cache) { pictureCache_ = cache; }
    void SetStandCache(SurfaceCache* cache) { standCache_ = cache; }
    // While clear, the extra pictures of the background do not animate (the screen effects
    // setting).
    void SetAnimateExtras(bool animate) { animateExtras_ = animate; }
    void SetColorAdjustment(i32 stageHue, i32 stageSaturation, i32 stageBrightness, i32 standHue,
                            i32 standSaturation, i32 standBrightness);
    const StageColour& GetStageColour() const { return stageColour_; }
    const StageColour& GetStandColour() const { return standColour_; }

    // --- pictures ---
    // Sky, background, extra pictures and foreground of a stage text, scrolled to (x, y).
    void LoadStageImages(const std::string& text, i32 x, i32 y, bool composited);
    void LoadStagePicture(const std::string& name, i32 x, i32 y, bool composited);
    // The picture viewer's form of LoadStagePicture: false without a target.
    bool RenderStand(const std::string& name, i32 x, i32 y);
    // "picture" or "picture:[hue,saturation,brightness]tone".
    void LoadStandImage(const std::string& name, i32 x, i32 y, bool noDefinition);
    // The whole picture of a stand name as LoadStandImage draws it (colour and tone applied),
    // copied into `out`; false when it cannot be read.
    [[nodiscard]] bool BuildStandPicture(const std::string& name, ImageSurface* out);

    // Copies of the stage picture into the target, the window clamped into the picture; each
    // draws the stands over it again (see DrawStands).
    void RenderToSurface(i32 x, i32 y);
    void RenderQuake(i32 x, i32 y);
    // The picture's top-left corner lands at (x + dx, y + dy); false when it misses the screen.
    // After RenderQuake the picture repeats across, every copy with its stands.
    [[nodiscard]] bool CopyStageImages(i32 x, i32 y, i32 dx, i32 dy);
    // A screen-size window of the background (with its extra pictures) or the foreground into
    // its layer surface.
    void RenderScroll(i32 x, i32 y, bool foreground);
    void RenderScrollWrapped(i32 x, i32 y, bool foreground);
    bool RotateLayer(Point destPivot, Point sourcePivot, double angle);
    bool RotateLayer2(Point destPivot, Point sourcePivot, double angle);

    // --- animators ---
    void Update(StageInfo* engine);
    void ApplyVoice(const std::string& key, const VoiceLevel& voice, StageInfo* engine);
    void SetLayerPartPriority(u32 serial, i32 priority);
    void SetLayerVisible(u32 serial, bool visible);
    void SetLayerPosition(u32 serial, Point point);
    void SetLayerPartFlag(u32 serial, bool flag);
    void SetLayerDrawn(u32 serial);
    void RemoveLayerAnimaters(u32 serial);
    void SetLayerAltPosition(Point point, i32 priority);
    void SetAnimaterBase(i32 x, i32 y);
    // The same for a window onto the stage picture repeated every `period` pixels across.
    void SetAnimaterBaseRepeated(i32 x, i32 y, i32 period);
    // The stage's layers are shown moved by `shift` (a shake): the parts of its pictures move
    // with them; the character layers' parts follow their own layers.
    void ShiftParts(Point shift);
    void ToggleAnimaters();
    void ShowAnimaters();
    void ResetAnimaters();
    void MarkDrawnAnimaters();
    void ApplyEyeSequences();
    void ApplyLipSequences();
    void ApplyUniSequences();
    void RemoveAnimaters(const std::string& name);
    // Takes the character layers' animators over from the previous stage.
    void UpdateEntries(StageRecord& previous, bool undrawnOnly);
    void RebuildPartNames();
    // Deletes the animators; those of character layers included (they were carried on before).
    void ClearMaps();

    AnimaterMap<EyeAnimater>& EyeAnimaters() { return eyes_; }
    AnimaterMap<LipAnimater>& LipAnimaters() { return lips_; }
    AnimaterMap<UniAnimater>& OtherAnimaters() { return others_; }
    std::set<std::string>& PartNames() { return partNames_; }
    const AnimaterServices& Services() const { return services_; }

    // --- state ---
    const std::string& GetStageText() const { return stageText_; }
    const std::string& GetStagePictureName() const { return stagePictureName_; }
    // The stage picture was read; else the stage shows an empty one in its place.
    bool HasStagePicture() const { return stagePictureLoaded_; }
    std::string GetFirstStandName() const;
    const std::vector<std::string>& GetStandNames() const { return standNames_; }
    bool IsChanged() const { return changed_; }
    void MarkChanged() { changed_ = true; }
    void ClearChanged() { changed_ = false; }
    bool GetKeepCharacters() const { return keepCharacters_; }
    void SetKeepCharacters(bool keep) { keepCharacters_ = keep; }
    Point GetScrollPosition() const { return scroll_; }
    ImageSurface& StagePicture() { return stagePicture_; }
    ImageSurface& BackgroundPicture() { return backgroundPicture_; }
    ImageSurface& ForegroundPicture() { return foregroundPicture_; }
    ImageSurface* SecondPicture() const { return secondPicture_.get(); }
    ImageSurface* ThirdPicture() const { return thirdPicture_.get(); }
    ImageSurface* GetTarget() const { return target_; }
    const std::string& GetBackgroundDefinitionPart() const { return backgroundDefinitionPart_; }
    const std::string& GetForegroundDefinitionPart() const { return foregroundDefinitionPart_; }

  private:
    // A stand picture loaded and coloured; `picture` points into the cache or at `owned`.
    struct PreparedStand {
        std::string pictureName;
        ImageSurface* picture = nullptr;
        std::unique_ptr<ImageSurface> owned;
        std::unique_ptr<ImageSurface> ownTone;
        ImageSurface* inverted = nullptr;
        StageColour colour;
    };
    // `cutTop` rows are cut off the top of the picture.
    [[nodiscard]] bool PrepareStand(const std::string& name, i32 cutTop, PreparedStand& out);
    // A stand as it was drawn, kept to be drawn again: its picture and its top-left corner in
    // the stage picture.
    struct PlacedStand {
        std::unique_ptr<ImageSurface> picture;
        Point place;
    };
    // Keeps the prepared picture (a cached one is copied: the cache may drop it).
    PlacedStand& KeepStand(PreparedStand& stand, Point place);
    // The stands stand on the stage picture: every copy of it into the target draws them again
    // over it, shifted with the window as their parts are (SetAnimaterBase), so a scroll, a
    // rotation or a cross fade leaves no eyes or mouths floating without their faces. With a
    // `period`, the picture repeats every `period` pixels across and a stand shows in each copy
    // the window reaches.
    void DrawStands(Point window, i32 period = 0);
    void DrawStand(const PlacedStand& stand, Point window, i32 period = 0);

    template <class F>
    void ForEachAnimater(F&& visit);
    template <class F>
    void EraseAnimatersIf(F&& doomed);

    // Pictures (StageRecordPictures.cpp).
    [[nodiscard]] bool LoadSlotPicture(ImageSurface* surface, SurfaceCache* cache, i32 slot,
                                       const std::string& name);
    void LoadSky(const std::string& name);
    [[nodiscard]] bool LoadBackground(const std::string& name, bool composited);
    void LoadExtra(const std::string& name, std::unique_ptr<ImageSurface>& picture,
                   LayerEntry* layer, ImageSurface* layerSurface);
    [[nodiscard]] bool LoadFront(const std::string& name);
    void LoadLayerPicture(ImageSurface& picture, const std::string& name, i32 priority,
                          bool composited, std::string* definitionName,
                          std::string* definitionPart);
    void ShowLayer(LayerEntry* layer);
    void HideLayer(LayerEntry* layer, ImageSurface* surface);
    void InvalidateLayer(LayerEntry* layer);
    void ApplyTones(ImageSurface* picture, const ImageSurface* inverted, const ImageSurface* tone,
                    i32 top);
    // Renders (StageRecordRender.cpp).
    bool ClampWindow(const ImageSurface& picture, i32* x, i32* y) const;
    void CopyWindow(ImageSurface* destination, const ImageSurface& source, i32 x, i32 y);
    void CopyWindowWrapped(ImageSurface* destination, const ImageSurface& source, i32 x, i32 y);
    void RenderScrollWindow(i32 x, i32 y, bool foreground, bool wrapped);
    void ScrollExtra(ImageSurface* picture, ImageSurface* surface, i32 x, i32 y, bool wrapped);

    std::string stageText_;
    std::string stagePictureName_;
    bool stagePictureLoaded_ = false;
    bool changed_ = false;
    AnimaterMap<EyeAnimater> eyes_;
    AnimaterMap<LipAnimater> lips_;
    AnimaterMap<UniAnimater> others_;
    std::set<std::string> partNames_;
    std::vector<std::string> standNames_;
    AnimaterServices services_;
    SurfaceCache* pictureCache_ = nullptr;
    SurfaceCache* standCache_ = nullptr;
    ImageSurface stagePicture_;
    ImageSurface backgroundPicture_;
    ImageSurface foregroundPicture_;
    ImageSurface* target_;
    StageLayers layers_;
    StageTones tones_;
    StageColour stageColour_;
    StageColour standColour_;
    bool layersFilled_ = false;
    std::unique_ptr<ImageSurface> thirdPicture_;
    std::unique_ptr<ImageSurface> secondPicture_;
    Point scroll_;
    // The window of the stage picture last drawn into the target; the stands' parts take it as
    // their base position.
    Point window_;
    // That window repeats the picture across (a wrapping scroll drew it).
    bool windowWraps_ = false;
    std::vector<PlacedStand> placedStands_;
    i32 lastVoiceCounter_ = 0;
    bool originTopLeft_ = false;
    bool absolutePlacement_ = false;
    StageInfo* voiceSource_;
    std::string backgroundDefinitionName_;
    std::string foregroundDefinitionName_;
    std::string backgroundDefinitionPart_;
    std::string foregroundDefinitionPart_;
    bool keepCharacters_ = false;
    bool animateExtras_ = true;
};

}  // namespace vosk
