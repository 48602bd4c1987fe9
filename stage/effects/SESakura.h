#pragma once
// "Sakura": the snow's fifty flakes drawn as petals whose colours come from an overlay picture
// blended with the petal picture, so the petals take the colouring of the scene's light. The
// petals keep full strength while the effect fades; the fade only decides when it ends.
#include "stage/effects/SESnow.h"

namespace vosk {

class SESakura : public SESnow {
  public:
    explicit SESakura(const EffectServices& services);
    std::string GetClassName() const override { return "SESakura"; }

  protected:
    void DrawFlake(ImageSurface* target, const ImageSurface& picture, i32 x, i32 y) override;

  private:
    ImageSurface overlay_;
};

}  // namespace vosk
