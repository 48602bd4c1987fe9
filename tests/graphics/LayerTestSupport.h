#pragma once
// Pictures and a slow reference compositor for the layer tests: every pixel of the screen
// computed on its own from the layer list, with the per-pixel formulas of the blend modes.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/Types.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pixels/PixelOps.h"

namespace vosk::layertest {

inline std::unique_ptr<ImageSurface> MakeSurface(i32 w, i32 h,
                                                 const std::function<u32(i32, i32)>& pixel) {
    auto s = std::make_unique<ImageSurface>();
    if (!s->Create(w, h, 32)) return nullptr;
    for (i32 y = 0; y < h; ++y) {
        u8* row = s->PixelAddress(0, y);
        for (i32 x = 0; x < w; ++x) pixel::Store(row + 4 * x, pixel(x, y));
    }
    return s;
}

// Random colours; alpha from a mix of 0, 255 and anything between.
inline u32 RandomPixel(std::mt19937& random) {
    const u32 v = random();
    const u32 pick = random() % 4;
    const u32 alpha = pick == 0 ? 0 : pick == 1 ? 255 : (random() & 0xFF);
    return (v & 0x00FFFFFFu) | (alpha << 24);
}

inline std::unique_ptr<ImageSurface> RandomSurface(i32 w, i32 h, std::mt19937& random,
                                                   bool opaque = false) {
    return MakeSurface(w, h, [&](i32, i32) {
        const u32 p = RandomPixel(random);
        return opaque ? (p | 0xFF000000u) : p;
    });
}

inline std::vector<u32> Pixels(const ImageSurface& s) {
    std::vector<u32> out;
    for (i32 y = 0; y < s.GetHeight(); ++y)
        for (i32 x = 0; x < s.GetWidth(); ++x) out.push_back(s.GetPixel(x, y));
    return out;
}

// One pixel of one layer over the destination pixel, as the blitters define it.
inline u32 ReferencePixel(const LayerEntry& layer, u32 s, u32 d, bool normalOnly = false) {
    const int opacity = layer.opacity;
    const int mode = normalOnly ? kBlendNormal : layer.blendMode;
    const int clamped = opacity > 255 ? 255 : opacity;
    switch (mode) {
        case kBlendNormal:
            if (!layer.scaled) return s;
            if (layer.alphaTest) return pixel::AlphaTest(s, d);
            if (opacity >= 255) return pixel::AlphaOver(s, d);
            if (opacity < 1) return d;
            return pixel::AlphaOverScaled(s, d, opacity);
        case kBlendScreen:
            return pixel::Screen(s, d, clamped);
        case kBlendOverlay:
            return pixel::Overlay(s, d, clamped);
        case kBlendMultiply:
            return pixel::Multiply(s, d, clamped);
        case kBlendAdd:
            return pixel::Add(s, d, clamped);
        default:
            return d;
    }
}

struct ReferenceRules {
    bool includeOverlay = true;
    bool includeExcluded = false;
    bool normalOnly = false;  // RenderLayersTo draws every layer with blend mode 0's choice
};

inline bool Qualifies(const LayerEntry& l, const ReferenceRules& rules) {
    return l.visible && (l.composited || l.forceComposite) &&
           (l.lookUpBySerial || l.charSerial == 0) && (!l.excluded || rules.includeExcluded) &&
           (rules.includeOverlay || !IsOverlayPriority(l.priority)) && l.GetDrawSurface();
}

// Composes pixel (x, y) from `start` through the listed layers in the order given.
inline u32 ReferenceAt(const std::vector<const LayerEntry*>& order, i32 x, i32 y, u32 start,
                       const ReferenceRules& rules) {
    u32 d = start;
    for (const LayerEntry* l : order) {
        if (!Qualifies(*l, rules)) continue;
        const ImageSurface* s = l->GetDrawSurface();
        const i32 sx = x - l->position.x + l->sourceRect.left;
        const i32 sy = y - l->position.y + l->sourceRect.top;
        if (sx < l->sourceRect.left || sx >= l->sourceRect.right || sy < l->sourceRect.top ||
            sy >= l->sourceRect.bottom)
            continue;
        if (sx < 0 || sy < 0 || sx >= s->GetWidth() || sy >= s->GetHeight()) continue;
        d = ReferencePixel(*l, s->GetPixel(sx, sy), d, rules.normalOnly);
    }
    return d;
}

}  // namespace vosk::layertest
