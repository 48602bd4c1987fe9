#pragma once
// The system's message box: a modal box over the main window when there is a display, otherwise
// the text goes to standard error (converted to UTF-8) and the box's default button is the
// answer, so nothing ever waits for a person who is not there. Start-up installs
// ShowSystemMessageBox as the system box of core/MessageBox.h.
#include "core/MessageBox.h"

namespace vosk {

class PlatformWindow;

// Shows the box on the system (see above) and returns the answer.
int ShowSystemMessageBox(const MessageBoxRequest& request);

// The window that owns the boxes; null (the start) shows them without an owner. Not owned.
void SetMessageBoxParent(const PlatformWindow* window);

// Whether a box can be shown to a person: false under the dummy or offscreen video driver and
// when no display is named in the environment.
bool MessageBoxHasDisplay();

// The headless form of a box: "caption: text" on standard error, then the default answer.
int WriteMessageBoxToStderr(const MessageBoxRequest& request);

}  // namespace vosk
