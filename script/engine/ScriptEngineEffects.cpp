// The engine's side of the screen effects that look at the stage: the window scroll's stage
// picture and the breath effect's sources.
#include "stage/EngineTicks.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "script/engine/ScriptEngine.h"
#include "stage/effects/SEBreath.h"

namespace vosk {

void ScriptEngine::BindEffectStage(EffectServices& services) {
    services.stagePicture = [this]() -> const ImageSurface* {
        StageRecord* record = nextStage_ ? nextStage_.get() : stage_.get();
        return record ? &record->StagePicture() : nullptr;
    };
    services.findBackground = [this](const std::string& name) -> const ImageSurface* {
        return BackgroundCache().Find(name);
    };
    services.stage = &effectStage_;
    services.voice = &talkingVoice_;
}

void ScriptEngine::CenterBreathEffect(const std::string& name, LayerEntry* part) {
    if (!effect_ || !part || effect_->GetClassName() != "Breath") return;
    auto* breath = static_cast<SEBreath*>(effect_.get());
    const ImageSurface* picture = part->GetDrawSurface();
    if (!picture || !picture->IsReady() || picture->GetWidth() <= 1 || picture->GetHeight() <= 1)
        return;
    const i32 width = picture->GetWidth();
    const i32 height = picture->GetHeight();
    const Point at = part->position;
    // A part wholly off the left or the top of the screen does not breathe; its last puff
    // place is no longer where it stands.
    if (at.x + width < 0 || at.y + height < 0) return;
    breath->SetSource(name, at.x + width / 2, at.y + height / 2);
    // Puffs age on the clock the effect is stepped with.
    breath->SetCenter(name, env_.ticks->effectTicks.load());
}

}  // namespace vosk
