#pragma once
// What the text drawer's wait, page and sub-command escapes ask of the script engine. The engine
// implements it and hands itself to CTextDrawer::SetMessagePanel; the drawer only reports the
// escapes, the meaning of the states they set is the engine's. The game-clock counters the
// escapes reset are written by the drawer itself.
#include <string>

namespace vosk {

class TextEscapeTarget {
  public:
    virtual ~TextEscapeTarget() = default;
    // "\p", page end: the page counter goes up by one and the engine enters state 1.
    virtual void OnPageEscape() = 0;
    // "\w", timed pause: the wait flag is cleared and the engine enters state 3.
    virtual void OnTimedWaitEscape() = 0;
    // "\v" (or byte 11), wait for the voice: wait sub-state 4, engine state 2.
    virtual void OnVoiceWaitEscape() = 0;
    // "\a" (or byte 7): the wait flag is set, unless the engine's wait lock is set.
    virtual void OnWaitFlagEscape() = 0;
    // "\x{text}" with a non-empty text: added to the message sub-command list when the engine
    // has one.
    virtual void OnSubCommand(const std::string& text) = 0;
};

}  // namespace vosk
