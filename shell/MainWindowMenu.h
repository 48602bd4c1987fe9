#pragma once
// The main window's menu: the right-click popup menu as it stands now, the accelerator keys, and
// the commands both of them give (kWmCommand).
#include <memory>

#include "platform/AcceleratorTable.h"
#include "platform/PopupMenu.h"
#include "platform/WindowMessages.h"

namespace vosk {

// The right-click menu as it stands now.
std::unique_ptr<PopupMenu> BuildPopupMenu();
// The accelerator keys of the main window.
const AcceleratorTable& MainAccelerators();
// Shows the popup menu at the client point and posts the chosen command, if any.
void TrackMainPopupMenu(int x, int y);
// Carries out a menu or accelerator command; what no command takes goes to the window's
// default handling.
i64 RunMenuCommand(const WindowMessage& message);

}  // namespace vosk
