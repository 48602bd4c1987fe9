// Loading the stage's pictures: the stage text's layers, the stage picture and the stands.
#include "core/DebugLog.h"
#include "core/Saturate.h"
#include "core/TextToolkit.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/SurfaceCache.h"
#include "stage/CharDefinition.h"
#include "stage/StageRecord.h"
#include "stage/StageText.h"

namespace vosk {
namespace {

// "hue,saturation,brightness"; missing numbers are 0. Taken as written: the adjustment holds
// the saturation to its range itself, and a brightness past 100 lights the stand further.
StageColour ParseColour(const std::string& text) {
    // Example: "30,-20" gives {30, -20, 0}. When no comma follows, substr takes the rest of the
    // text. Text that does not scan gives 0 for that value.
    i32 values[3] = {0, 0, 0};
    size_t start = 0;
    for (i32& value : values) {
        const size_t comma = text.find(',', start);
        value = ScanDecimalOr(text.substr(start, comma - start), 0);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {values[0], values[1], values[2]};
}

void MakeEmpty(ImageSurface& surface, i32 size) {
    (void)surface.Create(size, size, 32);
    surface.Clear();
}

// The top `height` rows of a picture, as a picture of its own.
std::unique_ptr<ImageSurface> TopRows(const ImageSurface& picture, i32 height) {
    // Returns null when the picture cannot be created; callers check. PrepareStand passes height
    // minus cutTop: for 600 rows and cutTop 100, rows 0..499 are kept.
    auto cut = std::make_unique<ImageSurface>();
    if (!cut->Create(picture.GetWidth(), height, 32)) return nullptr;
    const Rect rows{0, 0, picture.GetWidth(), height};
    Blit(cut.get(), &picture, &rows, 0, 0);
    return cut;
}

}  // namespace

void StageRecord::InvalidateLayer(LayerEntry* layer) {
    // Does nothing without a layer or without a layer manager.
    if (layer && services_.layers) services_.layers->InvalidateLayer(layer, nullptr);
}

void StageRecord::ShowLayer(LayerEntry* layer) {
    if (!layer) return;
    // Invalidating before and after the change redraws both the old area and the new one. The
    // layer goes back to the origin and shows its whole draw surface (an empty rectangle when it
    // has none).
    InvalidateLayer(layer);
    layer->visible = true;
    layer->position = {};
    const ImageSurface* surface = layer->GetDrawSurface();
    layer->sourceRect = surface ? Rect{0, 0, surface->GetWidth(), surface->GetHeight()} : Rect{};
    InvalidateLayer(layer);
}

void StageRecord::HideLayer(LayerEntry* layer, ImageSurface* surface) {
    if (layer) {
        InvalidateLayer(layer);
        layer->visible = false;
        layer->blendMode = kBlendNormal;
        // The layer's own draw surface and the surface passed in are both shrunk to a cleared 1×1
        // picture.
        if (ImageSurface* drawn = layer->GetDrawSurface()) MakeEmpty(*drawn, 1);
    }
    if (surface) MakeEmpty(*surface, 1);
}

void StageRecord::ApplyTones(ImageSurface* picture, const ImageSurface* inverted,
                             const ImageSurface* tone, i32 top) {
    // Overlay by the inverted tone comes before screen by the other; either may be null.
    if (inverted) OverlayTintRows(picture, inverted, top);
    if (tone) ScreenTintRows(picture, tone, top);
}

bool StageRecord::LoadSlotPicture(ImageSurface* surface, SurfaceCache* cache, i32 slot,
                                  const std::string& name) {
    bool loaded = false;
    std::string why;
    // A cache takes precedence over the archive and its picture is copied, so the cache keeps its
    // own. With neither a cache nor an archive reader the load fails and is logged with an empty
    // reason.
    if (cache) {
        const ImageSurface* cached = cache->Load(name, true, &why);
        loaded = cached && surface->CopyFrom(cached);
    } else if (GetPictureArchiveReader(slot)) {
        loaded = LoadPictureFromArchive(surface, slot, name, true, &why);
    }
    if (!loaded) WriteDebugLog("stage: picture %s cannot be loaded%s\n", name.c_str(), why.c_str());
    return loaded;
}

void StageRecord::LoadSky(const std::string& name) {
    LayerEntry* sky = layers_.sky;
    ImageSurface* surface = layers_.skySurface;
    if (!sky || !surface) return;
    // The same name as the loaded surface only shows the layer again. An empty name or a failed
    // load hides the layer and empties its surface.
    if (!name.empty() && name == surface->GetName()) {
        ShowLayer(sky);
        return;
    }
    if (!name.empty() && LoadSlotPicture(surface, pictureCache_, kBackgroundSlot, name)) {
        sky->blendMode = BlendModeFromName(name);
        ShowLayer(sky);
        return;
    }
    HideLayer(sky, surface);
}

void StageRecord::LoadLayerPicture(ImageSurface& picture, const std::string& name, i32 priority,
                                   bool composited, std::string* definitionName,
                                   std::string* definitionPart) {
    // A name whose blend mode is not normal gets no tones and no definition, and the definition
    // name is left as it was.
    if (BlendModeFromName(name) != kBlendNormal) return;
    // The definition below gets the same tones, so its parts match the toned picture.
    ApplyTones(&picture, tones_.backgroundInverted, tones_.background, -1);
    CharDefinitionRequest request;
    request.pictureName = name;
    request.slot = kBackgroundSlot;
    request.target = &picture;
    request.invertedTone = tones_.backgroundInverted;
    request.tone = tones_.background;
    request.partPriority = priority;
    request.output = definitionPart;
    request.composited = composited;
    (void)LoadCharDefinition(*this, request);
    *definitionName = name;
}

bool StageRecord::LoadBackground(const std::string& name, bool composited) {
    LayerEntry* layer = layers_.background;
    ImageSurface* surface = layers_.backgroundSurface;
    // Cleared first: only a fresh load sets it, so an unchanged background does not trigger a
    // scroll render in LoadStageImages.
    layersFilled_ = false;
    if (name.empty()) {
        HideLayer(layer, surface);
        MakeEmpty(backgroundPicture_, 1);
        return false;
    }
    // The same name keeps the loaded picture and reports it shown without reloading.
    if (name == backgroundPicture_.GetName()) return true;
    if (!LoadSlotPicture(&backgroundPicture_, pictureCache_, kBackgroundSlot, name)) {
        MakeEmpty(backgroundPicture_, -1);
        HideLayer(layer, surface);
        return false;
    }
    LoadLayerPicture(backgroundPicture_, name, kBackgroundPartPriority, composited,
                     &backgroundDefinitionName_, &backgroundDefinitionPart_);
    // The blend mode goes through the layer manager when there is one; otherwise it is set on the
    // layer directly.
    if (services_.layers)
        services_.layers->SetBlendMode(layer, BlendModeFromName(name));
    else
        layer->blendMode = BlendModeFromName(name);
    if (surface) MakeEmpty(*surface, -1);
    layersFilled_ = true;
    return true;
}

void StageRecord::LoadExtra(const std::string& name, std::unique_ptr<ImageSurface>& picture,
                            LayerEntry* layer, ImageSurface* layerSurface) {
    // An empty name or "*" drops the picture and hides its layer.
    if (name.empty() || name == "*") {
        picture.reset();
        HideLayer(layer, layerSurface);
        return;
    }
    if (!picture) {
        picture = std::make_unique<ImageSurface>();
        MakeEmpty(*picture, -1);
    }
    // Reloaded only when the name changes, always from the archive (no cache). A failed load
    // leaves an empty picture, but the layer is still shown.
    if (picture->GetName() != name) {
        picture->SetAnimate(animateExtras_);
        if (!LoadSlotPicture(picture.get(), nullptr, kBackgroundSlot, name))
            MakeEmpty(*picture, -1);
    }
    if (layerSurface) MakeEmpty(*layerSurface, -1);
    ShowLayer(layer);
}

bool StageRecord::LoadFront(const std::string& name) {
    LayerEntry* layer = layers_.foreground;
    ImageSurface* surface = layers_.foregroundSurface;
    // An unchanged name only shows the layer again. A new one is loaded, rendered into its layer
    // surface at (0, 0) and marks the layers filled.
    const bool kept = !name.empty() && name == foregroundPicture_.GetName();
    if (!kept) {
        // An empty name, "*" or a failed load hides the foreground and returns false.
        if (name.empty() || name == "*" ||
            !LoadSlotPicture(&foregroundPicture_, pictureCache_, kBackgroundSlot, name)) {
            HideLayer(layer, surface);
            MakeEmpty(foregroundPicture_, 1);
            return false;
        }
        LoadLayerPicture(foregroundPicture_, name, kForegroundPartPriority, false,
                         &foregroundDefinitionName_, &foregroundDefinitionPart_);
        if (layer) layer->blendMode = BlendModeFromName(name);
        if (surface) MakeEmpty(*surface, -1);
        RenderScroll(0, 0, true);
        layersFilled_ = true;
    }
    ShowLayer(layer);
    return true;
}

void StageRecord::LoadStageImages(const std::string& text, i32 x, i32 y, bool composited) {
    LayerEntry* background = layers_.background;
    if (!background) return;
    // Animators of the previous definitions go before their names are cleared; RemoveAnimaters
    // ignores empty names.
    RemoveAnimaters(backgroundDefinitionPart_);
    RemoveAnimaters(foregroundDefinitionPart_);
    backgroundDefinitionName_.clear();
    foregroundDefinitionName_.clear();
    backgroundDefinitionPart_.clear();
    foregroundDefinitionPart_.clear();
    const StageText parts = ParseStageText(text);
    LoadSky(parts.sky);
    bool shown = LoadBackground(parts.background, composited);
    // The third extra picture loads before the second.
    LoadExtra(parts.third, thirdPicture_, layers_.third, layers_.thirdSurface);
    LoadExtra(parts.second, secondPicture_, layers_.second, layers_.secondSurface);
    if (LoadFront(parts.front)) shown = true;
    // Set only when the background or the foreground was freshly loaded; the background window is
    // then rendered once at (x, y).
    if (layersFilled_) {
        RenderScroll(x, y, false);
        layersFilled_ = false;
    }
    ShowLayer(background);
    // The background layer shows when either the background or the foreground loaded. Only then is
    // the text kept as the stage text.
    background->visible = shown;
    if (shown) stageText_ = text;
}

void StageRecord::LoadStagePicture(const std::string& name, i32 x, i32 y, bool composited) {
    if (!target_) return;
    // With an empty name or a failed load, an existing picture is cleared, or an empty one is
    // made.
    stagePictureLoaded_ =
        !name.empty() && LoadSlotPicture(&stagePicture_, pictureCache_, kStagePictureSlot, name);
    if (!stagePictureLoaded_) {
        if (stagePicture_.IsReady())
            stagePicture_.Clear();
        else
            MakeEmpty(stagePicture_, -1);
    }
    // Only saturation and brightness change the picture here. The hue goes with the definition
    // request, and all three values go there so the parts match the picture.
    if (!stageColour_.IsZero())
        AdjustSaturation(&stagePicture_, stageColour_.saturation, stageColour_.brightness);
    ApplyTones(&stagePicture_, tones_.stageInverted, tones_.stage, -1);
    CharDefinitionRequest request;
    request.pictureName = name;
    request.slot = kStagePictureSlot;
    request.target = &stagePicture_;
    request.invertedTone = tones_.stageInverted;
    request.tone = tones_.stage;
    request.hue = stageColour_.hue;
    request.saturation = stageColour_.saturation;
    request.brightness = stageColour_.brightness;
    request.partPriority = kStagePartPriority;
    request.composited = composited;
    if (!name.empty()) (void)LoadCharDefinition(*this, request);
    // stagePictureName_ takes the name even when loading failed.
    RenderToSurface(x, y);
    stagePictureName_ = name;
}

bool StageRecord::RenderStand(const std::string& name, i32 x, i32 y) {
    // True whenever there is a target, whether or not the picture loaded.
    if (!target_) return false;
    LoadStagePicture(name, x, y, false);
    return true;
}

bool StageRecord::PrepareStand(const std::string& name, i32 cutTop, PreparedStand& out) {
    // Splits at the last colon. Example: "girl:[0,-50,20]dark" gives picture "girl", colour
    // {0,-50,20} and tone "dark", loaded from the system slot as the inverted tone. Any option
    // text drops the shared inverted tone. Without a well-formed "[...]" the stand colour stays,
    // and a missing or failed tone leaves no inverted tone at all.
    const size_t colon = name.rfind(':');
    const std::string pictureName = name.substr(0, colon);
    const std::string options = colon == std::string::npos ? "" : name.substr(colon + 1);
    out.pictureName = pictureName;
    out.colour = standColour_;
    out.inverted = tones_.standInverted;
    if (!options.empty()) {
        out.inverted = nullptr;
        const size_t close = options.find(']');
        if (options[0] == '[' && close != std::string::npos) {
            out.colour = ParseColour(options.substr(1, close - 1));
            const std::string toneName = options.substr(close + 1);
            out.ownTone = std::make_unique<ImageSurface>();
            if (!toneName.empty() && GetPictureArchiveReader(kSystemSlot) &&
                LoadPictureFromArchive(out.ownTone.get(), kSystemSlot, toneName, true))
                out.inverted = out.ownTone.get();
        }
    }

    // A cached picture is drawn as it is; anything that changes it works on a copy.
    const bool changes = !out.colour.IsZero() || out.inverted || tones_.stand || cutTop > 0;
    ImageSurface* picture = nullptr;
    // With a cache and no change, the picture points into the cache and `owned` stays empty;
    // KeepStand copies it later.
    if (standCache_) {
        picture = standCache_->Load(pictureName, true);
        if (picture && changes) {
            out.owned = std::make_unique<ImageSurface>();
            picture = out.owned->CopyFrom(picture) ? out.owned.get() : nullptr;
        }
    } else {
        out.owned = std::make_unique<ImageSurface>();
        if (LoadSlotPicture(out.owned.get(), nullptr, kStandSlot, pictureName))
            picture = out.owned.get();
    }
    if (!picture) return false;
    // A picture no taller than cutTop fails. Otherwise `owned` is replaced by the shorter copy.
    if (cutTop > 0) {
        if (picture->GetHeight() <= cutTop) return false;
        out.owned = TopRows(*picture, picture->GetHeight() - cutTop);
        picture = out.owned.get();
        if (!picture) return false;
    }
    // The hue is not applied to the picture here; LoadStandImage passes it on with the definition
    // request.
    if (!out.colour.IsZero())
        AdjustSaturation(picture, out.colour.saturation, out.colour.brightness);
    ApplyTones(picture, out.inverted, tones_.stand, -1);
    out.picture = picture;
    return true;
}

bool StageRecord::BuildStandPicture(const std::string& name, ImageSurface* out) {
    PreparedStand stand;
    // Copied, so `out` stays valid after the prepared stand is destroyed.
    return out && PrepareStand(name, 0, stand) && out->CopyFrom(stand.picture);
}

StageRecord::PlacedStand& StageRecord::KeepStand(PreparedStand& stand, Point place) {
    PlacedStand placed{std::move(stand.owned), place};
    // A picture that is not the moved `owned` one is the cache's and gets copied. If that copy
    // fails the kept picture is null, and LoadStandImage stops there.
    if (placed.picture.get() != stand.picture) {
        placed.picture = std::make_unique<ImageSurface>();
        if (!placed.picture->CopyFrom(stand.picture)) placed.picture.reset();
    }
    return placedStands_.emplace_back(std::move(placed));
}

void StageRecord::LoadStandImage(const std::string& name, i32 x, i32 y, bool noDefinition) {
    // The name is recorded even when the stand cannot be prepared. y also serves as the cutTop for
    // PrepareStand.
    standNames_.push_back(name);
    PreparedStand stand;
    if (!PrepareStand(name, y, stand)) return;
    const ImageSurface* prepared = stand.picture;

    // The position comes from the script or a saved game: any 32-bit value. It is a place on
    // the stage picture, seen through the window the picture is drawn with.
    Point at{SaturatingAdd(x, -(prepared->GetWidth() / 2)),
             ImageSurface::kScreenHeight - prepared->GetHeight()};
    if (originTopLeft_) at.x = x;
    if (absolutePlacement_) at = {x, y};
    const PlacedStand& placed = KeepStand(stand, at);
    if (!placed.picture) return;
    // Drawn through the window last drawn, so it lines up with the stage picture already in the
    // target.
    DrawStand(placed, window_);
    if (noDefinition) return;
    CharDefinitionRequest request;
    request.pictureName = stand.pictureName;
    request.slot = kStandSlot;
    // The definition targets the kept picture, the same one every later DrawStands redraws.
    request.target = placed.picture.get();
    request.position = at;
    request.invertedTone = stand.inverted;
    request.tone = tones_.stand;
    request.hue = stand.colour.hue;
    request.saturation = stand.colour.saturation;
    request.brightness = stand.colour.brightness;
    request.partPriority = kStagePartPriority;
    (void)LoadCharDefinition(*this, request);
    // The new parts stand in the same window as the picture they belong to.
    SetAnimaterBase(window_.x, window_.y);
}

}  // namespace vosk
