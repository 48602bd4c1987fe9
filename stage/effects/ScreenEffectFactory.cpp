/*
 * Maps each effect name a script can request to a maker that builds it from the request's fields.
 * MakeScreenEffect looks the name up, builds the effect and then has it attach the effect layer.
 * IsScreenEffectName consults the same table. Names are exact std::map keys, so case matters:
 * "snow" makes nothing.
 */
#include <functional>
#include <map>

#include "stage/effects/SEBreath.h"
#include "stage/effects/SECrossFade.h"
#include "stage/effects/SECrossing.h"
#include "stage/effects/SECutin.h"
#include "stage/effects/SEFirefly.h"
#include "stage/effects/SERain.h"
#include "stage/effects/SESakura.h"
#include "stage/effects/SESnow.h"
#include "stage/effects/SESnow2.h"
#include "stage/effects/SETalkingPicture.h"
#include "stage/effects/SEWScroll.h"
#include "stage/effects/SEWScroll2.h"
#include "stage/effects/SEWScroll3.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

namespace {

using Maker =
    std::function<std::unique_ptr<ScreenEffect>(const EffectRequest&, const EffectServices&)>;

// An effect made from the services alone.
template <typename Effect>
std::unique_ptr<ScreenEffect> MakePlain(const EffectRequest&, const EffectServices& s) {
    // Plain effects ignore the file text and all three numbers.
    return std::make_unique<Effect>(s);
}

// An effect made from the file text, count and speed of the request.
template <typename Effect>
std::unique_ptr<ScreenEffect> MakeWithText(const EffectRequest& r, const EffectServices& s) {
    // Passes count and speed as given, -1 when left out, and ignores the third number.
    return std::make_unique<Effect>(s, r.param, r.count, r.speed);
}

// The three Snow2 names share one constructor and differ only in the Way passed.
std::unique_ptr<ScreenEffect> MakeSnow2(const EffectRequest& r, const EffectServices& s,
                                        SESnow2::Way way) {
    return std::make_unique<SESnow2>(s, r.param, r.count, r.speed, way);
}

// A function-local static, built once on the first call; C++ makes that first initialisation
// happen once even across threads.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"Snow", MakePlain<SESnow>},
        {"SnowH", MakePlain<SESnowH>},
        {"Breath", MakePlain<SEBreath>},
        {"Crossing", MakePlain<SECrossing>},
        {"CrossFade", MakeWithText<SECrossFade>},
        {"CrossFade2", MakeWithText<SECrossFade2>},
        {"Cutin", MakeWithText<SECutin>},
        {"WScroll", MakeWithText<SEWScroll>},
        {"WScroll2", MakeWithText<SEWScroll2>},
        {"WScroll3",
         [](const EffectRequest& r, const EffectServices& s) {
             // WScroll3 and TalkingPicture are the only makers that pass the third number (extra).
             return std::unique_ptr<ScreenEffect>(
                 std::make_unique<SEWScroll3>(s, r.param, r.count, r.speed, r.extra));
         }},
        {"Firefly", MakeWithText<SEFirefly>},
        {"Rain",
         [](const EffectRequest&, const EffectServices& s) {
             // Rain and RainH are the same class, told apart by the flag; the request's fields are
             // not used.
             return std::unique_ptr<ScreenEffect>(std::make_unique<SERain>(s, false));
         }},
        {"RainH",
         [](const EffectRequest&, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(std::make_unique<SERain>(s, true));
         }},
        {"Sakura", MakePlain<SESakura>},
        {"TalkingPicture",
         [](const EffectRequest& r, const EffectServices& s) {
             return std::unique_ptr<ScreenEffect>(
                 std::make_unique<SETalkingPicture>(s, r.param, r.count, r.speed, r.extra));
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

bool IsScreenEffectName(const std::string& name) {
    return Makers().count(name) != 0;
}

std::unique_ptr<ScreenEffect> MakeScreenEffect(const EffectRequest& request,
                                               const EffectServices& services) {
    const auto found = Makers().find(request.name);
    // An unknown name returns null before any effect is built, so nothing touches the layer.
    if (found == Makers().end()) return nullptr;
    std::unique_ptr<ScreenEffect> effect = found->second(request, services);
    // Every effect made tries to take the layer here, but it gets a surface only if the layer
    // holds none.
    effect->AttachLayers();
    return effect;
}

}  // namespace vosk
