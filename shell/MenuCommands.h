#pragma once
// The command ids of the popup menu and the accelerator keys (the wParam of kWmCommand).
#include "core/Types.h"

namespace vosk {

enum MenuCommand : u32 {
    kCmdAcceleratorF9 = 0x8003,  // bound, no action
    kCmdFullScreenToggle = 0x8004,
    kCmdWebSite = 0x8005,
    kCmdReturnToMenu = 0x8008,
    kCmdSave = 0x800a,
    kCmdQuickSave = 0x800b,
    kCmdLoad = 0x800c,
    kCmdConfig = 0x800d,
    kCmdAutoPlay = 0x800e,
    kCmdSkip = 0x800f,
    kCmdHideMessage = 0x8010,
    kCmdAcceleratorAltR = 0x8011,  // bound, no action
    kCmdHelp = 0x8013,
    kCmdAccelerator15 = 0x8015,  // bound, no action
    kCmdAccelerator16 = 0x8016,  // bound, no action
    kCmdAccelerator17 = 0x8017,  // bound, no action
    kCmdFullScreen = 0x8018,
    kCmdOriginalSize = 0x8019,
    kCmdStretchAcc = 0x801a,
    kCmdStretchAA = 0x801b,
    kCmdAbout = 0x801c,
    kCmdExit = 0x801e,
};

}  // namespace vosk
