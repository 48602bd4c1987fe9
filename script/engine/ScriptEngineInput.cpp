// Keys, clicks, the wheel and the skip key; finishing the screen transition.
#include "stage/EngineTicks.h"
#include "script/engine/ScriptEngine.h"
#include "shell/SystemParameters.h"
#include "ui/GUIManager.h"

namespace vosk {
namespace {

// The joystick button that skips, as a bit of the button state.
constexpr u32 kJoystickSkipBit = 1u << 5;

}  // namespace

bool ScriptEngine::IsSkipKeyHeld() {
    if (env_.skipAidSeen && env_.skipAidSeen() && Foreground() && KeyDown(kKeyShift)) return true;
    if (skipDisabled_ || !skipAllowed_) return false;
    if (!Foreground() && !Flag(&SystemParameters::GetProgressInBackground, false)) return false;
    if (playMode_ == kPlaySkip) return true;
    if (!ctrlSkip_) return false;
    bool held = KeyDown(kKeyControl);
    if (held && messagePanel_.IsHidden()) held = false;
    if (!held || messagePanel_.IsHidden()) {
        if (Flag(&SystemParameters::GetJoystickUsage, false) && env_.joystickButtons)
            held = (env_.joystickButtons() & kJoystickSkipBit) != 0;
        if (!held && env_.clearCtrlLatch) env_.clearCtrlLatch();
    }
    // A Ctrl already down when the window became active skips only once it was let go.
    const bool latched = env_.ctrlLatched && env_.ctrlLatched();
    return Foreground() && held && !latched;
}

void ScriptEngine::FinishTransition() {
    if (!transition_.IsActive()) return;
    transition_.Finish();
    EndStageTransition();
    CommitStage(false);
}

void ScriptEngine::OnGameMenuShown() {
    if (state_ == kStateBacklog) return;
    gameMenuActive_ = true;
    playMode_ = kPlayNormal;
}

void ScriptEngine::OnGameMenuHidden() {
    gameMenuActive_ = false;
    playMode_ = kPlayNormal;
}

void ScriptEngine::SignalClick() {
    clickPending_ = true;
    messagePanel_.SetVisible(true);
}

bool ScriptEngine::OnKey(int key) {
    // The shell hands key presses to the scene under an open panel too: a Return that confirms
    // a slot must not also advance the story, which a refused load would then leave moved on.
    if (PanelOpen()) return false;
    if (skipDisabled_ && !inBacklog_) return true;
    if (messagePanel_.SetVisible(true)) return true;
    if (gui_ && gui_->OnKeyDown(key)) return true;
    if ((key == kKeyReturn || key == kKeyEscape) && playMode_ != kPlayNormal) {
        playMode_ = kPlayNormal;
        return true;
    }
    switch (state_) {
        case kStatePage:
        case kStateClick:
            if (key == kKeyReturn) {
                SignalClick();
                return true;
            }
            if (key == kKeySpace) {
                if (playMode_ == kPlayNormal)
                    messagePanel_.ToggleVisible();
                else
                    playMode_ = kPlayNormal;
                return true;
            }
            if ((key == kKeyPageUp || key == kKeyUp) && !PanelOpen() && !backlogRequested_) {
                backlogRequested_ = true;
                backlogScroll_ = -1;
                return true;
            }
            return false;
        case kStatePanelFade:
            state_ = kStatePanelDone;
            return true;
        case kStateBacklog:
            return OnBacklogKey(key);
        case kStateWait6:
            if (key == kKeyReturn) state_ = kStateRun;
            return key == kKeyReturn;
        default:
            if (key == kKeyReturn) clickPending_ = true;
            return key == kKeyReturn;
    }
}

bool ScriptEngine::OnBacklogKey(int key) {
    switch (key) {
        case kKeyReturn:
            // The line's own speaker first, so the mouths follow the voice about to be heard.
            if (const CLog* entry = backlog_.GetEntry(backlogIndex_))
                ShowBacklogSpeaker(*entry, backlogLine_);
            ReplayBacklogVoice();
            return true;
        case kKeyEscape:
            state_ = kStateBacklogLeave;
            return true;
        case kKeyPageUp:
        case kKeyUp:
            backlogScroll_ -= 1;
            return true;
        case kKeyPageDown:
        case kKeyDown:
            backlogScroll_ += 1;
            return true;
        case kKeyEnd:
            backlogTarget_ = 0x7FFFFFFF;
            return false;
        case kKeyHome:
            backlogTarget_ = 0;
            return false;
        default:
            return false;
    }
}

void ScriptEngine::OnClick(bool pressed, i32 x, i32 y) {
    if (skipDisabled_) return;
    if (!pressed) {
        ReleaseCaptureIfHeld();
        // A menu command runs when the button is released over it.
        gameMenu_.OnMouse(x, y, false);
        return;
    }
    if (messagePanel_.SetVisible(true)) return;
    if (gameMenu_.OnMouse(x, y, 1)) return;
    if (playMode_ != kPlayNormal) {
        playMode_ = kPlayNormal;
        return;
    }
    // A click turns running rotations to their end angle (and so ends a wait for them).
    FinishRotations();
    switch (state_) {
        case kStatePage:
        case kStateClick:
            SignalClick();
            break;
        case kStateMotionClick:
            state_ = kStateMotionDone;
            break;
        case kStatePanelFade:
            state_ = kStatePanelDone;
            break;
        case kStateBacklog:
            OnBacklogClick(x, y);
            break;
        default:
            clickPending_ = true;
            break;
    }
}

bool ScriptEngine::OnRightClick() {
    if (skipDisabled_ && !inBacklog_) return true;
    if (messagePanel_.SetVisible(true)) return true;
    if (gui_ && gui_->OnKeyDown(kKeyEscape)) return true;
    if (playMode_ != kPlayNormal) {
        playMode_ = kPlayNormal;
        return true;
    }
    switch (state_) {
        case kStatePanelFade:
            state_ = kStatePanelDone;
            return true;
        case kStateBacklog:
            state_ = kStateBacklogLeave;
            return true;
        default:
            return false;
    }
}

void ScriptEngine::OnWheel(i32 delta) {
    i32 notches = -delta / 120;
    if (state_ != kStateBacklog && !backlogRequested_) {
        if (notches < 0 && backlogScroll_ == 0) {
            backlogRequested_ = true;
            backlogScroll_ = -1;
        } else if (notches > 0) {
            if (state_ != kStateSelect) OnKey(kKeyReturn);
            notches = 0;
        }
    }
    backlogScroll_ = notches;
}

void ScriptEngine::OnMouse(i32 x, i32 y) {
    if (!capturing_) {
        if (!skipDisabled_) gameMenu_.OnMouse(x, y, 0);
        return;
    }
    if (state_ != kStateBacklog) {
        ReleaseCaptureIfHeld();
        return;
    }
    backlogTarget_ = backlog_.IndexFromScrollY(&gaugeLayer_, y);
}

// The scroll bar pages by 50 entries above and below the knob and drags the knob; the text
// area replays the entry's voice.
void ScriptEngine::OnBacklogClick(i32 x, i32 y) {
    constexpr i32 kBacklogPage = 50;
    switch (backlog_.HitTestScrollBar(&gaugeLayer_, x, y)) {
        case CBacklog::kHitAbove:
            backlogDrag_ = -kBacklogPage;
            break;
        case CBacklog::kHitBelow:
            backlogDrag_ = kBacklogPage;
            break;
        case CBacklog::kHitKnob:
            capturing_ = true;
            break;
        default:
            SelectBacklogLine(y);
            ReplayBacklogVoice();
            break;
    }
}

// In a multi-line entry the clicked line is the last one that starts at or above the click.
void ScriptEngine::SelectBacklogLine(i32 y) {
    const CLog* entry = backlog_.GetEntry(backlogIndex_);
    if (!entry || !entry->IsMultiLine()) return;
    i32 clicked = 0;
    for (i32 line = 0; line < entry->GetLineCount(); ++line)
        if (entry->GetLineValue(line) <= y) clicked = line;
    if (clicked == backlogLine_) return;
    backlogLine_ = clicked;
    ShowBacklogEntry(*entry);
}

}  // namespace vosk
