// The engine's wait states: what each state waits for and where it goes next.
#include "stage/EngineTicks.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "ui/CutinImage.h"

namespace vosk {
namespace {

// Colours of the backlog view: the entry shown, and the other lines of a multi-line entry.
constexpr u32 kBacklogColour = 0x64FAFA;
// The other lines of a multi-line entry in the backlog view.
constexpr u32 kBacklogOtherLineColour = 0x3CA0A0;
// Both panel colours are set to this when a message is finished at once by a click, the skip key,
// a backlog request or the game menu.
constexpr u32 kWhite = 0xFFFFFF;
// Ticks of 10 ms between showing an entry and replaying its voice.
constexpr u32 kBacklogVoicePause = 50;

}  // namespace

// Only the page and click waits restart textTicks at zero, so AutoAdvanceDue counts from the
// moment that wait began. Any state that returns to a page or click wait should go through here
// rather than set state_ directly.
void ScriptEngine::SetState(i32 state) {
    state_ = state;
    if (state == kStatePage || state == kStateClick) env_.ticks->textTicks = 0;
}

// A true result keeps statements from running this frame. A false result lets them run from the
// current position, unless `again` was set, in which case the caller serves the state again first.
// Waits that honour the skip key end as soon as it is held.
bool ScriptEngine::ServeState(bool& again) {
    EngineTicks& clock = *env_.ticks;
    // "Go on": statements run from here, in this frame.
    auto goOn = [this] {
        state_ = kStateRun;
        return false;
    };
    // A change of state: the handlers run again in this frame.
    auto change = [this, &again](i32 next) {
        state_ = next;
        again = true;
        return false;
    };
    switch (state_) {
        case kStateRun:
            return false;
        case kStateRestored:
            return goOn();
        case kStatePage:
        case kStateClick:
            return ServeClickWait(again);
        // When the voice ends or the skip key is held, the wait returns to resumeState_ through
        // SetState, so a page or click wait restarts its textTicks. resumeState_ then goes back to
        // run, so a later voice wait that sets no resume state falls through to running.
        case kStateVoiceWait:
            if (IsVoicePlaying() && !IsSkipKeyHeld()) return true;
            SetState(resumeState_);
            resumeState_ = kStateRun;
            again = true;
            return false;
        case kStatePause:
            // waitCountdown is counted down outside this file; when it reaches zero, typing of the
            // paused message goes on.
            if (clock.waitCountdown != 0 && !IsSkipKeyHeld()) return true;
            return change(kStateTyping);
        case kStateTyping:
            return ServeTyping(again);
        case kStateWait:
        case kStateWait6:
            // The menu is switched off and hidden on every frame of the wait, not only the first.
            gameMenu_.SetEnabled(false);
            gameMenu_.Hide(false);
            if (clock.waitCountdown != 0 && !IsSkipKeyHeld()) return true;
            return goOn();
        case kStateTimer:
            // The timer ends once scriptTimerTicks reaches stateParam_; with stateParam_ 300, a
            // value of 299 still waits and 300 goes on.
            if (clock.scriptTimerTicks < stateParam_ && !IsSkipKeyHeld()) return true;
            return goOn();
        case kStateScrollEnd:
            if (movement_->IsRunning()) return true;
            return goOn();
        case kStateSelect:
            return ServeSelect(again);
        case kStateBacklogEnter:
            return ServeBacklogEnter(again);
        case kStateBacklog:
            return ServeBacklog(again);
        case kStateBacklogLeave:
            return ServeBacklogLeave(again);
        case kStateTransition:
            return ServeTransition();
        case kStatePanelFade:
            // CrossFadeStep returns true while the fade goes on. A held skip key ends it at once,
            // and FinishCrossFade puts the panel in its final form either way.
            if (messagePanel_.CrossFadeStep(static_cast<i32>(clock.panelModeTicks.load())) &&
                !IsSkipKeyHeld())
                return true;
            messagePanel_.FinishCrossFade();
            return goOn();
        case kStatePanelDone:
            messagePanel_.FinishCrossFade();
            return goOn();
        case kStateRotateBg:
        case kStateRotateFg:
            gameMenu_.Hide(false);
            // The state picks which layer's rotation is waited on: the background for
            // kStateRotateBg, the foreground otherwise.
            if (movement_->IsRotating(state_ == kStateRotateBg ? StageMovement::kBackground
                                                               : StageMovement::kForeground) &&
                !IsSkipKeyHeld())
                return true;
            return goOn();
        case kStateMotion:
        case kStateMotionClick:
            // stateParam_ names the motion that is waited on. With no character layer manager the
            // wait ends at once, and the extra pass through kStateMotionDone then lets statements
            // run.
            if (charLayers_ && charLayers_->IsMotionPlaying(static_cast<i32>(stateParam_)) &&
                !IsSkipKeyHeld())
                return true;
            return change(kStateMotionDone);
        case kStateMotionDone:
            return goOn();
        case kStateBgm:
            // The comparison is strict: with stateParam_ 100, the wait goes on only when bgmTicks
            // reaches 101.
            if (clock.bgmTicks <= stateParam_ && !IsSkipKeyHeld()) return true;
            return goOn();
        case kStateCharacters:
            return ServeCharacters(again);
        default:
            // 15, 16 and anything above 26 wait until another operation changes the state.
            return true;
    }
}

// Holding the skip key finishes every character move at once; otherwise the wait lasts while any
// blocking move runs. A backlog request made during the wait is taken up only once the moves end,
// and only if the backlog holds an entry; with an empty backlog the request is dropped.
bool ScriptEngine::ServeCharacters(bool& again) {
    if (!charLayers_) {
        state_ = kStateRun;
        return false;
    }
    if (IsSkipKeyHeld()) charLayers_->FinishAllMoves();
    if (charLayers_->IsAnyBlockingMove()) return true;
    state_ = kStateRun;
    if (backlogRequested_) {
        backlogRequested_ = false;
        if (backlog_.GetCount() > 0) {
            returnState_ = kStateRun;
            state_ = kStateBacklogEnter;
            again = true;
        }
    }
    return false;
}

// The read or unread speed setting is divided by 5 in integer division, and the result is the
// countdown between typing steps. For example, 23 gives 4, and any value below 5 gives 0, which
// makes ServeTyping add the whole text at once.
i32 ScriptEngine::TypingSpeed() const {
    const i32 speed = messageRead_ ? Setting(&SystemParameters::GetMessageSpeedRead, 0)
                                   : Setting(&SystemParameters::GetMessageSpeedTBR, 0);
    return speed / 5;
}

// Normal typing waits for messageCountdown to reach zero, adds one step, and reloads the countdown
// while text remains. A click, the skip key, a backlog request or the game menu instead adds
// everything at once. If text still remains after that, clickPending_ is cleared and the state is
// served again, so typing goes on from there.
bool ScriptEngine::ServeTyping(bool& again) {
    EngineTicks& clock = *env_.ticks;
    if (!IsSkipKeyHeld() && !clickPending_ && !backlogRequested_ && !gameMenuActive_) {
        const i32 speed = TypingSpeed();
        if (speed > 0 && clock.messageCountdown != 0) return true;
        if (messagePanel_.AddText(speed < 1, true)) {
            clock.messageCountdown = static_cast<u32>(speed);
            return true;
        }
        FinishTyping(again);
        return false;
    }
    const bool more = messagePanel_.AddText(true, true);
    // Sub-commands dropped by the fast path mark the layers for a reset.
    if (DiscardSubCommands()) layersReset_ = true;
    if (more) {
        clickPending_ = false;
        again = true;
        return false;
    }
    messagePanel_.SetColours(kWhite, kWhite);
    FinishTyping(again);
    clickPending_ = false;
    gameMenuActive_ = false;
    return false;
}

// The message is added to the backlog before the next state is chosen. noWaitAfterMessage_ lasts
// for one message only: it is cleared here, so the next message waits for a click again. The click
// wait goes through SetState so that textTicks restart for auto-advance.
void ScriptEngine::FinishTyping(bool& again) {
    AddMessageToBacklog(0);
    resumeState_ = kStateRun;
    again = true;
    // A voice-wait escape at the very end leaves state 2 to the handlers.
    if (state_ == kStateVoiceWait) return;
    if (noWaitAfterMessage_) {
        noWaitAfterMessage_ = false;
        state_ = kStateRun;
    } else {
        SetState(kStateClick);
    }
}

bool ScriptEngine::AutoAdvanceDue() const {
    // While the player cannot act, the text goes on by itself as soon as the voice has ended.
    if (playMode_ != kPlayAuto && !skipDisabled_) return false;
    // Unless the setting allows play in the background, the text never goes on while the window is
    // not in the foreground.
    if (!Foreground() && !Flag(&SystemParameters::GetProgressInBackground, false)) return false;
    if (IsVoicePlaying()) return false;
    // The auto-play setting is multiplied by 10 to give the threshold in ticks; a setting of 150
    // gives 1500, and the text goes on once textTicks exceeds it. With skipDisabled_ the threshold
    // is 0, so the text goes on at the first tick after the wait began.
    const i64 threshold =
        skipDisabled_ ? 0 : i64{Setting(&SystemParameters::GetMessageSpeedAutoPlay, 0)} * 10;
    return i64{env_.ticks->textTicks.load()} > threshold;
}

bool ScriptEngine::WaitsForClick() const {
    // This is true only in normal play, with no click or backlog request pending and no panel
    // open.
    return (state_ == kStatePage || state_ == kStateClick) && !clickPending_ &&
           !backlogRequested_ && playMode_ == kPlayNormal && !PanelOpen();
}

bool ScriptEngine::TypesLine() const {
    return (state_ == kStateTyping || state_ == kStatePause) && !clickPending_ &&
           playMode_ == kPlayNormal && !PanelOpen();
}

// The result is always true, so no statement runs in the frame in which the wait ends; the new
// state takes effect on the next frame. A page wait returns to typing the same message, and a
// click wait returns to running. On a backlog request, clickPending_ is set so that the wait ends
// now, and returnState_ keeps the page or click wait so that leaving the view restores it.
bool ScriptEngine::ServeClickWait(bool& again) {
    (void)again;
    if (state_ == kStateClick) pagesShown_ = 0;
    // Scroll input given outside the backlog view is discarded.
    backlogScroll_ = 0;
    gameMenu_.SetEnabled(true);
    i32 next = state_ == kStateClick ? kStateRun : kStateTyping;
    if (backlogRequested_) {
        next = kStateBacklogEnter;
        clickPending_ = true;
        backlogRequested_ = false;
        returnState_ = state_;
    }
    if (IsSkipKeyHeld() || clickPending_ || AutoAdvanceDue()) {
        // Only a click wait stops the voice; a page break lets it play on.
        if (state_ == kStateClick && Flag(&SystemParameters::GetStopVoiceAtNext, false))
            StopVoice();
        messagePanel_.FlushTextDrawer();
        clickPending_ = false;
        SetState(next);
        return true;
    }
    // While the wait goes on, the text is measured or drawn at the current game tick unless
    // skipDisabled_ is set.
    if (!skipDisabled_) messagePanel_.MeasureOrDrawText(static_cast<i32>(env_.ticks->Clock().gameTicks));
    return true;
}

// A backlog request hides the choices and makes leaving the view return here. selectedIndex_ stays
// negative until a choice is made. A choice outside kMaxChoices or the target list, or one whose
// label is unknown, leaves the script position as it was. Both scriptPosition_ and the context's
// pointer are set so that the two agree.
bool ScriptEngine::ServeSelect(bool& again) {
    if (backlogRequested_) {
        if (selectBuilt_) env_.layers->SetVisible(&selectLayer_, false);
        state_ = kStateBacklogEnter;
        backlogRequested_ = false;
        returnState_ = kStateSelect;
        again = true;
        return false;
    }
    if (selectedIndex_ < 0) return true;
    ReleaseSelectMenu();
    state_ = kStateRun;
    const i32 count = static_cast<i32>(selectTargets_.size());
    if (selectedIndex_ < kMaxChoices && selectedIndex_ < count && scriptPool_) {
        const i32 at = scriptPool_->FindLabel(selectTargets_[static_cast<size_t>(selectedIndex_)]);
        if (at >= 0) {
            scriptPosition_ = at;
            context_->scriptPointer = at;
        }
    }
    selectedIndex_ = -1;
    selectTargets_.clear();
    // The jumped-to script runs from the next frame.
    return true;
}

bool ScriptEngine::ServeTransition() {
    // Before each step, the incoming stage is recaptured so that its animation shows through the
    // transition, and the wait goes on while RunStep reports more. A click or the skip key runs
    // one finishing step instead.
    if (!clickPending_ && !IsSkipKeyHeld()) {
        RecaptureIncomingStage();
        if (transition_.RunStep(false)) return true;
    } else {
        transition_.RunStep(true);
    }
    EndStageTransition();
    // The whole screen is composed again because the transition layer has just gone.
    env_.layers->InvalidateAll();
    clickPending_ = false;
    CommitStage(false);
    state_ = kStateRun;
    gameMenu_.SetEnabled(true);
    return false;
}

// ---- the backlog view ----

// A multi-line entry shows every line at its page place, the viewed one in `viewed` and the
// others in `others`; a single entry shows its text in `viewed`.
void ScriptEngine::ShowBacklogEntry(const CLog& entry, const MessagePanel::Colours& viewed,
                                    const MessagePanel::Colours& others) {
    // The text is cleared first, so lines of the entry shown before do not stay on the panel.
    messagePanel_.ClearText();
    if (!entry.IsMultiLine()) {
        messagePanel_.SetColours(viewed);
        messagePanel_.SetMessage(entry.GetText2Ref(), entry.GetText3Ref(), true, false, false);
        // Adding with the first argument true in a loop with an empty body draws the whole text in
        // one frame.
        while (messagePanel_.AddText(true, false)) {
        }
    } else {
        for (i32 line = 0; line < entry.GetLineCount(); ++line) {
            messagePanel_.SetColours(line == backlogLine_ ? viewed : others);
            messagePanel_.SetMessage(entry.GetText2(line), entry.GetText3(line), line == 0, false,
                                     false);
            // Each line is put back at the page place stored with it in the entry.
            messagePanel_.SetPage(entry.GetLineValue(line));
            while (messagePanel_.AddText(true, false)) {
            }
        }
    }
    backlogContext_ = entry.GetContext();
    // The knob moves only inside the view. ServeBacklogLeave draws after inBacklog_ is cleared, so
    // leaving the view does not touch the knob.
    if (inBacklog_) backlog_.SetScrollKnob(&gaugeLayer_, backlogIndex_);
}

void ScriptEngine::ShowBacklogEntry(const CLog& entry) {
    ShowBacklogEntry(entry, {kBacklogColour, kBacklogColour},
                     {kBacklogOtherLineColour, kBacklogOtherLineColour});
}

// A newly viewed entry: its screen comes back, its text is drawn, and its voice replays by
// itself once the pause is over.
void ScriptEngine::ViewBacklogEntry(i32 index, i32 line) {
    const CLog* entry = backlog_.GetEntry(index);
    if (!entry) return;
    backlogIndex_ = index;
    const i32 last = entry->IsMultiLine() ? entry->GetLineCount() - 1 : 0;
    backlogLine_ = line < 0 ? last : std::min(line, last);
    if (const ScriptEngineContext* shown = entry->GetContext()) ApplyBacklogContext(*shown);
    ShowBacklogEntry(*entry);
    // The shared waitCountdown delays the voice by 50 ticks of 10 ms, which is half a second.
    env_.ticks->waitCountdown = kBacklogVoicePause;
    backlogVoiceLine_ = 0;
    backlogVoicePlayed_ = false;
}

bool ScriptEngine::StepBacklogLines(i32 steps) {
    const i32 count = backlog_.GetCount();
    i32 index = backlogIndex_;
    i32 line = backlogLine_;
    const auto lines = [this](i32 at) {
        const CLog* entry = backlog_.GetEntry(at);
        return entry && entry->IsMultiLine() ? entry->GetLineCount() : 1;
    };
    for (; steps > 0; --steps) {
        if (line + 1 < lines(index)) {
            ++line;
        } else if (index + 1 >= count) {
            return false;
        } else {
            ++index;
            line = 0;
        }
    }
    for (; steps < 0; ++steps) {
        if (line > 0) {
            --line;
        } else if (index > 0) {
            --index;
            line = lines(index) - 1;
        } else {
            break;
        }
    }
    if (index != backlogIndex_) {
        StopVoice();
        ViewBacklogEntry(index, line);
    } else if (line != backlogLine_) {
        backlogLine_ = line;
        if (const CLog* entry = backlog_.GetEntry(index)) ShowBacklogEntry(*entry);
    }
    return true;
}

void ScriptEngine::ServeBacklogVoice() {
    // Nothing plays until the pause set by ViewBacklogEntry is over.
    if (backlogVoicePlayed_ || env_.ticks->waitCountdown != 0) return;
    const CLog* entry = backlog_.GetEntry(backlogIndex_);
    if (!entry || !Flag(&SystemParameters::GetBacklogVoicePlayback, true)) {
        backlogVoicePlayed_ = true;
        return;
    }
    // A single entry plays its voice once. A multi-line entry plays its lines in turn, waiting for
    // each voice to end and showing that line's speaker before it.
    if (!entry->IsMultiLine()) {
        backlogVoicePlayed_ = true;
        PlayBacklogVoice(*entry, 0);
        return;
    }
    if (IsVoicePlaying()) return;
    if (backlogVoiceLine_ >= entry->GetLineCount()) {
        backlogVoicePlayed_ = true;
        return;
    }
    ShowBacklogSpeaker(*entry, backlogVoiceLine_);
    PlayBacklogVoice(*entry, backlogVoiceLine_++);
}

void ScriptEngine::ShowBacklogSpeaker(const CLog& entry, i32 line) {
    if (entry.IsMultiLine()) messagePanel_.SetSpeakerName(entry.GetText2(line), true);
}

// The story colours are kept for leaving the view. Character moves are finished at once, and
// layersReset_ records whether any were running. An empty backlog goes straight to leaving.
bool ScriptEngine::ServeBacklogEnter(bool& again) {
    // The view draws in its own colours; the story's come back when it is left.
    storyColours_ = messagePanel_.GetColours();
    inBacklog_ = true;
    StopVoice();
    playMode_ = kPlayNormal;
    if (charLayers_) {
        layersReset_ = layersReset_ || charLayers_->IsAnyMoving();
        charLayers_->FinishAllMoves();
    }
    messagePanel_.SetVisible(true);
    messagePanel_.SetButtonsDisabled(true);
    again = true;
    if (backlog_.GetCount() == 0) {
        state_ = kStateBacklogLeave;
        return false;
    }
    state_ = kStateBacklog;
    // A message shown across pages is added as an entry for the view; ServeBacklogLeave drops it
    // again when pagesShown_ is still above zero.
    if (pagesShown_ > 0) AddMessageToBacklog(pagesShown_);
    // A scroll under way ends at its target now, so the screen kept for leaving is its end.
    FinishScroll();
    // An end request leaves a screen shake running its count, and its picture of the screen
    // covers everything, the backlog's lines included: the view ends it at rest.
    if (StageMovement::DrawsSnapshot(movement_->GetKind())) movement_->Stop();
    StepMovement();
    // The context is cloned here so that ServeBacklogLeave can put the story's screen back after
    // entries have applied their own.
    backlogSnapshot_ = context_->Clone();
    ShowBacklogGauge(true);
    if (cutin_) cutin_->SetVisible(false);
    if (Scene* scene = CurrentScene()) scene->OnCutinHidden();
    // The view opens on the newest entry, at its last line.
    ViewBacklogEntry(backlog_.GetCount() - 1);
    return false;
}

// Three kinds of input are each used once per frame and then cleared: a line scroll, an absolute
// target index, and a relative drag of entries. For example, with 10 entries, a target of 12
// becomes 9, and then a drag of -3 gives 6. A scroll past the newest line leaves the view.
bool ScriptEngine::ServeBacklog(bool& again) {
    const i32 count = backlog_.GetCount();
    const i32 scroll = backlogScroll_;
    backlogScroll_ = 0;
    if (scroll != 0 && !StepBacklogLines(scroll)) {
        state_ = kStateBacklogLeave;
        again = true;
        return false;
    }
    i32 index = backlogIndex_;
    // A negative backlogTarget_ means no target was given.
    if (backlogTarget_ >= 0) index = std::min(backlogTarget_, count - 1);
    backlogTarget_ = -1;
    if (backlogDrag_ != 0) index = std::clamp(index + backlogDrag_, 0, count - 1);
    backlogDrag_ = 0;
    if (index != backlogIndex_) {
        StopVoice();
        ViewBacklogEntry(index);
    }
    ServeBacklogVoice();
    return true;
}

bool ScriptEngine::ServeBacklogLeave(bool& again) {
    playMode_ = kPlayNormal;
    backlogContext_ = nullptr;
    // The screen of the story's own moment, as it was when the view opened.
    if (backlogSnapshot_) {
        // The snapshot's screen is applied and its values are copied into the live context, so the
        // story resumes from the moment the view opened.
        ApplyBacklogContext(*backlogSnapshot_);
        *context_ = *backlogSnapshot_;
    }
    messagePanel_.SetButtonsDisabled(false);
    inBacklog_ = false;
    StopVoice();
    backlogSnapshot_.reset();
    // The line of the story's moment is drawn again as it was, and so is every line after it.
    if (const CLog* newest = backlog_.GetLast()) {
        backlogLine_ = newest->IsMultiLine() ? newest->GetLineCount() - 1 : 0;
        ShowBacklogEntry(*newest, storyColours_, storyColours_);
    }
    messagePanel_.SetColours(storyColours_);
    backlogContext_ = nullptr;
    if (returnState_ == kStateSelect && selectBuilt_) env_.layers->SetVisible(&selectLayer_, true);
    // SetState restarts textTicks when the return is to a page or click wait.
    SetState(returnState_);
    if (pagesShown_ > 0) {
        // The entry that ServeBacklogEnter added for the partly shown message is removed, and the
        // pages shown so far are flushed to the panel again.
        backlog_.DropLast();
        messagePanel_.FlushText(pagesShown_);
    }
    returnState_ = kStateRun;
    backlogScroll_ = 0;
    ShowBacklogGauge(false);
    if (cutin_) cutin_->SetVisible(true);
    if (Scene* scene = CurrentScene()) scene->OnCutinShown();
    again = true;
    return false;
}

}  // namespace vosk
