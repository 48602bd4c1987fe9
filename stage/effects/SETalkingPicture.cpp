/*
 * Shows one talking portrait as a screen effect. The constructor splits the text at its first
 * colon into picture and voice, fills in default placement, opens the portrait and starts the
 * voice. Update forwards the graphics clock, and FadeOut stops the voice and finishes at once.
 */
#include "stage/effects/SETalkingPicture.h"

#include "graphics/GraphicsClock.h"

namespace vosk {

namespace {

AnimaterServices PartServices(const EffectServices& services) {
    AnimaterServices parts;
    parts.layers = services.layers;
    parts.random = services.random;
    return parts;
}

}  // namespace

SETalkingPicture::SETalkingPicture(const EffectServices& services, const std::string& text, i32 x,
                                   i32 y, i32 alignment)
    : ScreenEffect(services),
      picture_(std::make_unique<TalkingPicture>(PartServices(services), services.voice)) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const std::string voice = colon == std::string::npos ? "" : text.substr(colon + 1);
    constexpr u32 kBottomCentre = kAlignCentre << 16 | kAlignEnd;
    // Negative numbers take the defaults: bottom-centre alignment at the screen's bottom middle.
    const u32 align = alignment < 0 ? kBottomCentre : static_cast<u32>(alignment);
    const i32 atX = x < 0 ? kEffectScreenWidth / 2 : x;
    const i32 atY = y < 0 ? kEffectScreenHeight : y;
    if (!picture_->Open(kSlot, name, atX, atY, kPriority, align)) {
        services.Log("Talking picture \"" + name + "\" or its definition is missing.");
        // A picture that loaded but whose open otherwise failed is still shown.
        if (!picture_->IsLoaded()) {
            Finish();
            return;
        }
    }
    // An empty voice or "*" leaves the portrait silent.
    if (!voice.empty() && voice != "*" && !picture_->PlayVoice(voice))
        services.Log("Talking picture voice \"" + voice + "\" did not start.");
}

SETalkingPicture::~SETalkingPicture() {
    picture_->Close();
}

void SETalkingPicture::Update(u32 /*now*/) {
    // The eyes blink on the clock the stage's animators use.
    picture_->Update(GetGraphicsClock().Ticks());
}

void SETalkingPicture::FadeOut() {
    ScreenEffect::FadeOut();
    picture_->StopVoice();
    Finish();
}

}  // namespace vosk
