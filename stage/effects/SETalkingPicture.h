#pragma once
// "TalkingPicture": a portrait standing by itself over the stage, blinking and moving its lips
// to a voice. The file text is "picture[:voice]" (the picture and its ".ani" definition come
// from the stand archive); the numbers place it: the point (x, y), then an alignment code (high
// 16 bits horizontal, low 16 vertical: 2 the picture ends there, 3 it is centred there). Left
// out, the portrait stands centred on the screen's bottom edge. It stays until it is ended; a
// fade-out stops its voice and ends it.
#include <memory>
#include <string>

#include "stage/TalkingPicture.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

class SETalkingPicture : public ScreenEffect {
  public:
    // Over the stage and its characters, under the effect layer and the windows.
    static constexpr i32 kPriority = 900000;
    static constexpr i32 kSlot = 3;

    SETalkingPicture(const EffectServices& services, const std::string& text, i32 x, i32 y,
                     i32 alignment);
    ~SETalkingPicture() override;
    void Update(u32 now) override;
    void FadeOut() override;
    std::string GetClassName() const override { return "SETalkingPicture"; }

    const TalkingPicture& Picture() const { return *picture_; }

  private:
    std::unique_ptr<TalkingPicture> picture_;
};

}  // namespace vosk
