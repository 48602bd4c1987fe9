#include <functional>
#include <map>

#include "stage/effects/SEFirefly.h"
#include "stage/effects/SERain.h"
#include "stage/effects/SESakura.h"
#include "stage/effects/SESnow.h"
#include "stage/effects/SESnow2.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

namespace {

using Maker =
    std::function<std::unique_ptr<ScreenEffect>(const EffectRequest&, const EffectServices&)>;

std::unique_ptr<ScreenEffect> MakeSnow2(const EffectRequest& r, const EffectServices& s,
                                        SESnow2::Way way) {
    return std::make_unique<SESnow2>(s, r.param, r.count, r.speed, way);
}

const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"Snow",
         [](const EffectRequest&, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(std::make_unique<SESnow>(s));
         }},
        {"Firefly",
         [](const EffectRequest& r, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(
                 std::make_unique<SEFirefly>(s, r.param, r.count, r.speed));
         }},
        {"Rain",
         [](const EffectRequest&, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(std::make_unique<SERain>(s, false));
         }},
        {"RainH",
         [](const EffectRequest&, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(std::make_unique<SERain>(s, true));
         }},
        {"Sakura",
         [](const EffectRequest&, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(std::make_unique<SESakura>(s));
         }},
        {"Snow2", [](const EffectRequest& r,
                     const EffectServices& s) { return MakeSnow2(r, s, SESnow2::Way::kFalling); }},
        {"Snow2H",
         [](const EffectRequest& r, const EffectServices& s) {
             return MakeSnow2(r, s, SESnow2::Way::kSideways);
         }},
        {"Snow2HR",
         [](const EffectRequest& r, const EffectServices& s) {
             return MakeSnow2(r, s, SESnow2::Way::kSidewaysReversed);
         }},
    };
    return makers;
}

}  // namespace

std::unique_ptr<ScreenEffect> MakeScreenEffect(const EffectRequest& request,
                                               const EffectServices& services) {
    const auto found = Makers().find(request.name);
    if (found == Makers().end()) return nullptr;
    std::unique_ptr<ScreenEffect> effect = found->second(request, services);
    effect->AttachLayers();
    return effect;
}

}  // namespace vosk
