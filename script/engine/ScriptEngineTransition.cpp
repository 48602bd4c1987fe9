// Stage changes through the full-screen transition: the outgoing and the incoming screens are
// composed into the transition's two pictures, the transition draws on its own layer above the
// rest, and the frame step (state 14) runs it until it ends, a click or the skip key finishing it
// at once. The new stage is committed when it ends.
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "script/engine/ScriptEngine.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "stage/EngineTicks.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

namespace {

bool Ready32(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

// While the incoming stage is captured, the characters and animated parts the stage change
// brings in are drawn and the ones it clears are not (a kept layer is drawn either way); they
// are all back as they were afterwards.
class IncomingCharacters {
  public:
    IncomingCharacters(CCharLayerManager* chars, StageRecord* shown, StageRecord* next)
        : chars_(chars), shown_(shown), next_(next) {
        Swap();
    }
    ~IncomingCharacters() { Swap(); }
    IncomingCharacters(const IncomingCharacters&) = delete;
    IncomingCharacters& operator=(const IncomingCharacters&) = delete;

  private:
    void Swap() {
        if (chars_) chars_->CollectLayers();
        for (StageRecord* stage : {shown_, next_})
            if (stage) stage->ToggleAnimaters();
    }

    CCharLayerManager* chars_;
    StageRecord* shown_;
    StageRecord* next_;
};

// While the transition runs, its own layer, above everything, is left out of the pictures of
// the stages it goes between.
class TransitionOutOfCapture {
  public:
    explicit TransitionOutOfCapture(TransitionScreen& screen) : screen_(screen) {
        screen_.LeaveOutOfCaptures(true);
    }
    ~TransitionOutOfCapture() { screen_.LeaveOutOfCaptures(false); }
    TransitionOutOfCapture(const TransitionOutOfCapture&) = delete;
    TransitionOutOfCapture& operator=(const TransitionOutOfCapture&) = delete;

  private:
    TransitionScreen& screen_;
};

bool HoldsEntries(const DirtyRectList* dirty) {
    return dirty && (dirty->IsFullScreen() || dirty->Count() > 0);
}

}  // namespace

void ScriptEngine::BindTransition() {
    if (env_.bindTransition) env_.bindTransition(transition_);
    if (!env_.layers) return;
    // The environment's pictures stay the two captures; the transition draws on the engine's
    // layer, which the frame's composition shows.
    transitionScreen_.Attach(env_.layers, kScreenWidth, kScreenHeight);
    transition_.SetPictures(transition_.From(), transition_.To(), transitionScreen_.Picture());
    TransitionHost host = transition_.GetHost();
    host.present = [this] { transitionScreen_.Invalidate(); };
    host.composeAndPresent = host.present;
    transition_.SetHost(std::move(host));
}

void ScriptEngine::PresentNextStage() {
    if (!StartStageTransition()) {
        CommitStage(false);
        return;
    }
    state_ = kStateTransition;
    gameMenu_.SetEnabled(false);
    gameMenu_.Hide(false);
    if (effect_) effect_->SetStageValid(true);
}

bool ScriptEngine::StartStageTransition() {
    // Set-up, the backlog view and a restore put the stage in place at once, and so do the
    // skip key and the screen-effect setting turned off.
    if (!initialised_ || inBacklog_ || !nextStage_) return false;
    if (!Flag(&SystemParameters::GetScreenEffect, true) || IsSkipKeyHeld()) return false;
    ImageSurface* from = transition_.From();
    ImageSurface* to = transition_.To();
    if (!Ready32(from) || !Ready32(to) || !transitionScreen_.Picture()->IsReady()) return false;
    CaptureStages(from, to);
    transition_.SetKind(context_->trMethod);
    transition_.SetSpeed(context_->trParam);
    transitionScreen_.Show(*from);
    env_.ticks->transitionTicks = 0;
    if (transition_.Start()) return true;
    transitionScreen_.Hide();
    return false;
}

void ScriptEngine::CaptureStages(ImageSurface* from, ImageSurface* to) {
    // The screen as it stands, then the same with the next stage's layers in place of the
    // shown ones.
    env_.layers->RenderLayersTo(from, true, false);
    CaptureIncomingStage(to);
}

// The snow, the blinks and the animated pictures of the incoming stage go on while the
// transition shows it: a frame in which something changed composes it again (the changes
// since are what the dirty list holds, and the frame's composition still draws them beneath
// the transition).
void ScriptEngine::RecaptureIncomingStage() {
    ImageSurface* to = transition_.To();
    if (!nextStage_ || !Ready32(to) || !HoldsEntries(env_.layers->GetDirtyList())) return;
    const TransitionOutOfCapture outOfCapture(transitionScreen_);
    CaptureIncomingStage(to);
}

// The shown set is back in the composition afterwards.
void ScriptEngine::CaptureIncomingStage(ImageSurface* to) {
    StageLayerSet& shown = stageLayerSets_[static_cast<size_t>(shownLayerSet_)];
    StageLayerSet& next = stageLayerSets_[static_cast<size_t>(shownLayerSet_ ^ 1)];
    shown.Show(false);
    next.Show(true);
    {
        const IncomingCharacters incoming(charLayers_.get(), stage_.get(), nextStage_.get());
        env_.layers->RenderLayersTo(to, true, false);
    }
    next.Show(false);
    shown.Show(true);
}

void ScriptEngine::EndStageTransition() {
    transitionScreen_.Hide();
}

void ScriptEngine::SetTransitionRecord(i32 kind, const std::string& ruleImage, i32 speed) {
    context_->trMethod = kind;
    context_->trRuleFilename = ruleImage;
    context_->trParam = speed;
    if (ruleImage.size() > 1) {
        (void)LoadTransitionRuleImage(ruleImage);
    } else {
        transition_.Rule().Release();
    }
}

bool ScriptEngine::LoadTransitionRuleImage(const std::string& name) {
    ImageSurface& rule = transition_.Rule();
    // The rule pictures live in the "sys" archive, as the effects' pictures do.
    if (!env_.effects.loadPicture || !env_.effects.loadPicture(&rule, name, false)) {
        rule.Release();
        Log("transition: the rule picture " + name + " cannot be read");
        return false;
    }
    // Light parts of the picture change first in a rule wipe, dark parts in a rule fade.
    rule.Negate();
    return true;
}

}  // namespace vosk
