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
#include "graphics/pixels/MistRow.h"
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
    // Where a live puff lands this frame: the picture scaled to side x side, rows [y0, y1) of
    // the target.
    struct Placement {
        const u8* scaled = nullptr;  // row 0, column 0
        i32 left = 0, top = 0, side = 0;
        i32 y0 = 0, y1 = 0;
        u32 strength = 0;
        size_t firstStrength = 0;  // where its strengths begin, once puffs in one place are merged
        i32 strengths = 1;

        bool SamePlace(const Placement& o) const {
            return scaled == o.scaled && left == o.left && top == o.top;
        }
    };

    // Places one puff onto the target; false when it has faded away.
    bool PlacePuff(const Puff& puff, u32 now, const ImageSurface& target);
    // Puffs grown to the same size in the same place lay down the same rows: one placement
    // holds them all, with each one's strength.
    void MergePlacements();
    // The mist of this frame's placements over `area`, every pixel of it written.
    void DrawMist(const Rect& area, ImageSurface* target);
    // The picture's alpha scaled to side x side (nearest neighbours), each row between
    // kMistRowPadding zero bytes. Puffs grow through the same few sides, so each is made once.
    const u8* ScaledTo(i32 side);
    static i32 ScaledStride(i32 side) { return side + kMistRowPadding; }

    std::string imageName_;
    ImageSurface picture_;
    // The picture's alpha, row by row; the colour is always white.
    std::vector<u8> alpha_;
    std::map<i32, std::vector<u8>> scaledBySide_;
    size_t scaledBytes_ = 0;
    std::map<std::string, Source> sources_;
    std::deque<Puff> puffs_;
    std::vector<Placement> placements_;
    std::vector<MistStrength> strengths_;
    std::vector<MistSource> rowSources_;
    // Whether the surface was emptied once, and where puffs were drawn since.
    bool cleared_ = false;
    Rect drawnBounds_;
};

}  // namespace vosk
