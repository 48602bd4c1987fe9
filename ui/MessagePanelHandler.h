#pragma once
// What the message panel asks of its owner, the script engine: the text drawer's wait, page and
// sub-command escapes go to it, it keeps the lip-sync speaker, and its stage answers one
// question at set-up. The buttons' clicks do not come through here: they reach the handler of
// the widget manager the panel is given (the engine's).
#include <string>

#include "graphics/text/TextEscapeTarget.h"
#include "input/GUIHandler.h"

namespace vosk {

class MessagePanelHandler : public GUIHandler, public TextEscapeTarget {
  public:
    // The stage's answer to the panel's first question; true keeps the text drawer's flag A
    // clear outside mode 10.
    virtual bool QueryStage() { return false; }
    // The lip-sync speaker is now `key` (empty: nobody): the stage applies its lip sequences
    // anew and the engine keeps the key as its current speaker.
    virtual void OnSpeakerChanged(const std::string& key) = 0;
};

}  // namespace vosk
