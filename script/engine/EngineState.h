#pragma once
// The engine's wait states and play modes. A state handler of the frame step either waits (the
// frame ends), changes the state (the handlers run again in the same frame) or lets the script go
// on (the next statement runs).
#include "core/Types.h"

namespace vosk {

enum EngineState : i32 {
    kStateRun = 0,            // statements run
    kStatePage = 1,           // a page of the message is shown: click, then typing goes on
    kStateVoiceWait = 2,      // the voice ends, then resumeState
    kStatePause = 3,          // a timed pause inside the text
    kStateTyping = 4,         // the message types out
    kStateWait = 5,           // ".wait"
    kStateWait6 = 6,          // never entered; served as 5
    kStateTimer = 7,          // ".waitTimer"
    kStateScrollEnd = 8,      // the timed view step ends
    kStateSelect = 9,         // the choice menu waits for a choice
    kStateClick = 10,         // the message is shown: click, then statements go on
    kStateBacklogEnter = 11,  // opens the backlog view
    kStateBacklog = 12,       // the backlog view
    kStateBacklogLeave = 13,  // closes the backlog view
    kStateTransition = 14,    // the full-screen transition runs
    kStateStageWait = 15,     // no handler: waits for another operation
    kStateIdle16 = 16,        // never entered; waits
    kStatePanelFade = 17,     // the panel cross-fades to a new mode
    kStatePanelDone = 18,     // the panel change ends at once
    kStateRestored = 19,      // a saved game was restored; served as 0
    kStateRotateBg = 20,      // the background rotation ends
    kStateRotateFg = 21,      // the foreground rotation ends
    kStateMotion = 22,        // a character motion ends
    kStateMotionClick = 23,   // as 22; a click ends it too
    kStateMotionDone = 24,    // the motion wait ends
    kStateBgm = 25,           // ".waitBGM"
    kStateCharacters = 26,    // blocking character moves end
};

enum PlayMode : i32 { kPlayNormal = 0, kPlayAuto = 1, kPlaySkip = 2 };

// Virtual-key codes the engine reacts to.
enum EngineKey : int {
    kKeyReturn = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyUp = 38,
    kKeyDown = 40,
};

}  // namespace vosk
