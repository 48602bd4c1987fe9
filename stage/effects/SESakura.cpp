#include "stage/effects/SESakura.h"

#include <algorithm>

namespace vosk {

namespace {

// The overlay blend of one channel: the overlay's value a darkens or lightens the petal's b.
u8 OverlayChannel(i32 a, i32 b) {
    const i32 value = a < 128 ? (2 * a * b) / 255 : 2 * (a + b - (a * b) / 255) - 255;
    return static_cast<u8>(std::clamp(value, 0, 255));
}

}  // namespace

SESakura::SESakura(const EffectServices& services) : SESnow(services) {
    Services().LoadPicture(&overlay_, "snowOverlay.png", false);
}

void SESakura::DrawFlake(ImageSurface* target, const ImageSurface& picture, i32 x, i32 y) {
    // Only pixels inside the petal, the overlay and the target are touched: a small overlay
    // picture clips the petals instead of being read past.
    const i32 left = std::max(0, -x);
    const i32 top = std::max(0, -y);
    const i32 right =
        std::min({picture.GetWidth(), overlay_.GetWidth() - x, target->GetWidth() - x});
    const i32 bottom =
        std::min({picture.GetHeight(), overlay_.GetHeight() - y, target->GetHeight() - y});
    for (i32 j = top; j < bottom; ++j) {
        for (i32 i = left; i < right; ++i) {
            const u8* petal = picture.PixelAddress(i, j);
            if (!petal || petal[3] == 0) continue;
            const u8* light = overlay_.PixelAddress(x + i, y + j);
            u8* out = target->PixelAddress(x + i, y + j);
            if (!light || !out) continue;
            for (int c = 0; c < 3; ++c) out[c] = OverlayChannel(light[c], petal[c]);
            out[3] = petal[3];
        }
    }
}

}  // namespace vosk
