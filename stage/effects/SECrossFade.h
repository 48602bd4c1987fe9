#pragma once
// "CrossFade": dissolves endlessly back and forth through a list of pictures in the effect layer:
// the first into the second, the second into the third, and at the end of the list the order
// turns round. "CrossFade2" does the same inside the stage picture itself and shows the stage
// again after every step, so characters and the stage's other layers stay in front of it. The
// file text names the pictures joined by ":"; the numbers are the level step (of 256) and the
// least number of ticks between two steps.
#include <memory>
#include <string>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class SECrossFade : public ScreenEffect {
  public:
    SECrossFade(const EffectServices& services, const std::string& text, i32 levelStep,
                i32 interval);
    // Shows the stage layers the fade covered again.
    ~SECrossFade() override;
    void Update(u32 now) override;
    bool CoversStage() const override { return ownPictures_; }
    std::string GetClassName() const override { return "SECrossFade"; }

    bool IsActive() const { return active_; }
    i32 Level() const { return level_; }
    size_t PictureCount() const { return pictures_.size(); }
    // The positions in the loaded pictures of the pair being blended.
    size_t From() const { return from_.index; }
    size_t To() const { return to_.index; }

  protected:
    // The stage-picture form: the pictures are blended into the stage, not the effect layer.
    struct InStage {};
    SECrossFade(const EffectServices& services, const std::string& text, i32 levelStep,
                i32 interval, InStage);

  private:
    // A position in the list and the way it moves through it.
    struct Cursor {
        size_t index = 0;
        bool forward = true;
        void Step(size_t count);
    };

    void Setup(const std::string& text, i32 levelStep, i32 interval);
    void LoadPicture(const std::string& name);
    ImageSurface* Target();
    void Show();

    bool ownPictures_;
    std::vector<std::unique_ptr<ImageSurface>> pictures_;
    Cursor from_, to_;
    i64 lastClock_ = -1;
    i64 elapsed_ = 0;
    i32 level_ = 0;
    i32 levelStep_ = 0;
    i32 interval_ = 0;
    bool active_ = false;
};

class SECrossFade2 : public SECrossFade {
  public:
    SECrossFade2(const EffectServices& services, const std::string& text, i32 levelStep,
                 i32 interval)
        : SECrossFade(services, text, levelStep, interval, InStage{}) {}
    std::string GetClassName() const override { return "SECrossFade2"; }
};

// Each colour byte of `out` becomes from + floor((to - from) x level / 256), held to 0..255,
// alpha 255, over the part the three pictures share; level is at most 255.
void BlendCrossFade(ImageSurface* out, const ImageSurface& from, const ImageSurface& to, i32 level);

}  // namespace vosk
