#pragma once
// "Breath": white puffs of breath in cold air. The effect draws nothing by itself; the stage
// names a source (a speaking mouth) with its centre on the screen, and each time it asks, a
// puff rises there: "breath.png" drawn growing while it thins out, puffs adding up to a mist
// that is never more than half opaque.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ParticleEffect.h"

namespace vosk {

class SEBreath : public ParticleEffect {
  public:
    static constexpr size_t kMostPuffs = 32;

    struct Source {
        i32 x = 0, y = 0;
        i64 lastPuff = -1;
    };
    struct Puff {
        std::string source;
        i32 x = 0, y = 0;
        i32 strength = 0;
        i32 size = 0;
        u32 born = 0;
    };

    explicit SEBreath(const EffectServices& services);
    void Update(u32 now) override;
    std::string GetClassName() const override { return "Breath"; }
    [[nodiscard]] bool AdoptRequest(const EffectRequest& request) override;
    const std::string& GetImageName() const { return imageName_; }

    // Where a source's puffs rise; a new place lets the next puff come at once.
    void SetSource(const std::string& name, i32 x, i32 y);
    // Adds a puff at the named source, unless it has none or puffed less than 5 ticks ago.
    void SetCenter(const std::string& name, u32 now);
    const std::deque<Puff>& Puffs() const { return puffs_; }
    const ImageSurface& Picture() const { return picture_; }

  private:
    // Draws one puff onto the target; false when it has faded away.
    bool DrawPuff(const Puff& puff, u32 now, ImageSurface* target);
    // The picture's alpha with its rows scaled to `side` columns (nearest neighbours); rows
    // keep the picture's height. Puffs grow through the same few sides, so each is made once.
    const u8* ColumnsScaledTo(i32 side);

    std::string imageName_;
    ImageSurface picture_;
    // The picture's alpha, row by row; the colour is always white.
    std::vector<u8> alpha_;
    std::map<i32, std::vector<u8>> scaledBySide_;
    size_t scaledBytes_ = 0;
    std::map<std::string, Source> sources_;
    std::deque<Puff> puffs_;
    // Whether the surface was emptied once, and where puffs were drawn since.
    bool cleared_ = false;
    Rect drawnBounds_;
};

}  // namespace vosk
