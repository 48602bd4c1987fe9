// What statements call on the engine: wait states, the panel mode, arguments and variables, the
// stage and the screen effect; and the text drawer's escapes.

#include "core/ArchiveSet.h"
#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"
#include "script/engine/MsgCharLayers.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

void ScriptEngine::Wait(u32 ticks) {
    state_ = kStateWait;
    env_.ticks->waitCountdown = ticks;
}

void ScriptEngine::WaitTimer(u32 tick) {
    state_ = kStateTimer;
    stateParam_ = tick;
}

void ScriptEngine::WaitState22or23(bool clickEnds, i32 id) {
    SetState(clickEnds ? kStateMotionClick : kStateMotion);
    stateParam_ = static_cast<u32>(id);
}

void ScriptEngine::WaitState25(u32 tick) {
    state_ = kStateBgm;
    stateParam_ = tick;
}

void ScriptEngine::WaitForCharacters() {
    if (charLayers_ && charLayers_->IsAnyBlockingMove()) state_ = kStateCharacters;
}

void ScriptEngine::SetPanelMode(i32 mode, i32 fadeRate, const std::string& fileName,
                                bool immediate) {
    if (!messagePanel_.LoadResources(mode, fadeRate, fileName)) return;
    context_->panelMode = mode;
    context_->panelFilename = fileName;
    if (state_ != kStateBacklog && state_ != kStateBacklogLeave && state_ != kStateRestored) {
        if (!IsSkipKeyHeld() && !immediate) {
            state_ = kStatePanelFade;
            env_.ticks->panelModeTicks = 0;
        } else {
            state_ = kStatePanelDone;
        }
        return;
    }
    messagePanel_.FinishCrossFade();
    if (state_ == kStateRestored) state_ = kStateRun;
}

i32 ScriptEngine::ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue) {
    if (token.empty()) return defaultValue;
    if (token[0] == '@') {
        i32 value = defaultValue;
        if (pool && pool->FindDefine(token.substr(1), value)) return value;
        return defaultValue;
    }
    return ScanDecimalOr(token, defaultValue);
}

bool ScriptEngine::ParseBoolArg(const std::string& token, bool defaultValue) {
    if (ReadsAsTrue(token)) return true;
    if (!token.empty() && (token[0] == '0' || token[0] == 'f' || token[0] == 'F')) return false;
    return defaultValue;
}

u32 ScriptEngine::ParseColorArg(const std::string& token) {
    if (token.empty()) return 0xFFFFFF;
    u32 value = 0;
    return ScanHex(token, value) ? value : 0xFFFFFF;
}

bool ScriptEngine::ResolveValue(const std::string& token, const Variable* store, std::string& out) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!token.empty() &&
        (digit(token[0]) || (token[0] == '-' && token.size() > 1 && digit(token[1])))) {
        out = token;
        return true;
    }
    if (!store || !store->Exists(token)) return false;
    store->Get(token, out);
    return true;
}

bool ScriptEngine::GetVariable(const std::string& token, std::string& out) const {
    return ResolveValue(token, gameStore_, out) || ResolveValue(token, systemStore_, out);
}

MsgSubCmdLayers* ScriptEngine::CharLayers(bool create) {
    if (!charLayers_ && !create) return nullptr;
    if (!msgCharLayers_) msgCharLayers_ = std::make_unique<MsgCharLayers>(*GetCharLayerManager());
    return msgCharLayers_.get();
}

// ---- stage and effect ----

namespace {

// Loads a named picture into the surface, keeping one already holding it; "*" or an empty name
// (or a picture that cannot be read) leaves the surface released. These pictures may lie beside
// the archives or in "sys"; games that have them only in "bg" find them there last.
bool LoadNamedImage(ImageSurface& surface, const std::string& name) {
    if (name.empty() || name == "*") {
        surface.Release();
        return true;
    }
    if (surface.IsReady() && surface.GetName() == name) return true;
    if (LoadLooseFilePicture(&surface, name, kArchiveBg)) return true;
    surface.Release();
    return false;
}

// The three pictures of ".screen" or ".overlay"; the names that could not be loaded.
std::vector<std::string> LoadTonePictures(std::array<ImageSurface, 3>& surfaces,
                                          const std::array<std::string, 3>& names) {
    std::vector<std::string> notLoaded;
    for (size_t i = 0; i < surfaces.size(); ++i)
        if (!LoadNamedImage(surfaces[i], names[i])) notLoaded.push_back(names[i]);
    return notLoaded;
}

const std::string& Named(const std::string& name) {
    static const std::string kNone;
    return name == "*" ? kNone : name;
}

}  // namespace

void ScriptEngine::SetForeground(const std::string& name) {
    // The stage text is what the context keeps as the background name (see SetStage): a load
    // puts this text back.
    context_->stageBGFilename = name;
    if (stage_) stage_->LoadStageImages(name, fgX_, fgY_, false);
    StepEffect();
}

std::vector<std::string> ScriptEngine::SetScreenImage(const std::string& fg, const std::string& bg,
                                                      const std::string& st) {
    context_->screenFGFilename = Named(fg);
    context_->screenBGFilename = Named(bg);
    context_->screenSTFilename = Named(st);
    return LoadTonePictures(screenImages_, {fg, bg, st});
}

std::vector<std::string> ScriptEngine::SetOverlayImage(const std::string& fg, const std::string& bg,
                                                       const std::string& st) {
    context_->overlayFGFilename = Named(fg);
    context_->overlayBGFilename = Named(bg);
    context_->overlaySTFilename = Named(st);
    return LoadTonePictures(overlayImages_, {fg, bg, st});
}

void ScriptEngine::SetFrameImage(const std::string& name, bool clear) {
    if (frame_.Shows(name)) return;
    context_->frameFilename = Named(name);
    if (clear) frame_.Clear();
    if (Named(name).empty()) {
        frame_.DropPending();
        return;
    }
    frame_.Load(name, clear);
    // The game scene draws its counter on a frame of its own.
    if (Scene* scene = CurrentScene()) scene->RestoreState(*context_);
}

void ScriptEngine::RecordCharLayer(i32 /*id*/, bool /*noChildren*/) {
    // The whole map is written again whichever layer changed: a handful of short lines, and
    // the record can never miss a layer a move, a child or a deletion touched on the way.
    if (!charLayers_ || !context_) return;
    charLayers_->SaveLines(context_->charLayerLines);
    layersReset_ = false;
}

void ScriptEngine::StepEffect() {
    if (!effect_) return;
    if (!Flag(&SystemParameters::GetScreenEffect, true)) {
        effect_.reset();
        return;
    }
    effect_->Update(env_.ticks->effectTicks);
    if (effect_->IsFinished()) effect_.reset();
}

void ScriptEngine::StartEffect(const std::string& name, const std::string& param, i32 i1, i32 i2,
                               i32 i3, const std::string& place) {
    const bool sameRequest = context_->effMethod == name && context_->effFilename == param &&
                             context_->effCount == i1 && context_->effSpeed == i2 &&
                             context_->effParam == i3;
    const bool effectsOn = Flag(&SystemParameters::GetScreenEffect, true);
    if (sameRequest && effect_ && effectsOn &&
        !(effect_->DependsOnStage() && !effect_->IsStageValid()))
        return;
    if (effect_ && (!effectsOn || name.empty())) {
        effect_.reset();
    } else if (name == "fadeout") {
        // With nothing running there is nothing to wind down: not an unknown effect.
        if (effect_) effect_->FadeOut();
    } else if (name == "end") {
        if (effect_) effectEndRequested_ = true;
    } else if (effectsOn && !name.empty() && !(name == "Cutin" && IsSkipKeyHeld())) {
        // A name no effect has makes nothing. The running effect goes on, and the context keeps
        // its request: a save made now brings back what the screen shows, not a name that
        // brings back nothing.
        if (!IsScreenEffectName(name)) {
            const std::string line = "Screen effect \"" + name + "\" does not exist.";
            Log(place.empty() ? line : place + ": " + line);
            return;
        }
        const EffectRequest request{name, param, i1, i2, i3};
        EffectServices services = env_.effects;
        if (!services.random) services.random = &effectRandom_;
        BindEffectStage(services);
        if (!place.empty() && services.log)
            services.log = [log = services.log, place](const std::string& line) {
                log(place + ": " + line);
            };
        if (!effect_ || !effect_->AdoptRequest(request)) {
            // The old effect goes first, so the new one gets the effect layer's surface.
            effect_.reset();
            effect_ = MakeScreenEffect(request, services);
            if (effect_) effect_->SetEngine(this);
        }
    }
    context_->effMethod = name;
    context_->effFilename = param;
    context_->effCount = i1;
    context_->effSpeed = i2;
    context_->effParam = i3;
}

void ScriptEngine::DeleteEffect() {
    effect_.reset();
}

void ScriptEngine::HideEffectForCapture(bool hidden) {
    if (!effect_) return;
    if (hidden) {
        effectFlagBeforeCapture_ = effect_->GetLayerFlag();
        effect_->SetLayerFlag(false);
    } else {
        effect_->SetLayerFlag(effectFlagBeforeCapture_);
    }
}

void ScriptEngine::RestartEffect(const ScriptEngineContext& from, StageRecord* extra) {
    // The request goes again as it was stored: a "fadeout" or "end" repeated leaves the effect
    // winding down or waiting for its stage clear, and the context keeps saying so.
    // Copies: StartEffect rewrites the engine's own context, which `from` may be.
    const std::string name = from.effMethod;
    const std::string param = from.effFilename;
    StartEffect(name, param, from.effCount, from.effSpeed, from.effParam);
    if (extra && effect_) effect_->Restore(extra);
}

// ---- the text drawer's escapes ----

void ScriptEngine::OnPageEscape() {
    pagesShown_ += 1;
    SetState(kStatePage);
}

void ScriptEngine::OnTimedWaitEscape() {
    noWaitAfterMessage_ = false;
    state_ = kStatePause;
    env_.ticks->waitCountdown = 10;
}

// "\a": once typed out, the line goes on by itself instead of waiting for a click (a later "\w"
// takes that back).
void ScriptEngine::OnWaitFlagEscape() {
    noWaitAfterMessage_ = true;
}

void ScriptEngine::OnVoiceWaitEscape() {
    resumeState_ = kStateTyping;
    state_ = kStateVoiceWait;
}

}  // namespace vosk
