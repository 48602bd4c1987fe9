#pragma once
// The program's fixed texts, by the ids the rest of the program uses, and the question boxes
// built on them.
#include <string>

#include "core/Types.h"

namespace vosk {

enum StringId : u32 {
    kStrTitle = 103,                // window title and box caption
    kStrArchiveMissing = 110,       // an archive does not open
    kStrWindowClass = 111,          // the main window's class name
    kStrScreenTooSmall = 112,       // the screen is below 1024 x 640
    kStrRenderDeviceFailed = 113,   // the render device cannot be created
    kStrConfirmExit = 114,          // closing the main window
    kStrConfirmOverwrite = 116,     // saving over a used slot
    kStrConfirmReturnToMenu = 117,  // the return-to-menu command
    kStrSaveFolderFailed = 118,     // the save folder cannot be made or written
    kStrAlreadyRunning = 120,       // a second copy of the program
};

// The text of an id, cut at 255 bytes; false (and an empty text) for an unknown id.
[[nodiscard]] bool LoadStringText(u32 id, std::string& text);
std::string LoadStringText(u32 id);

// Shows the text of `id` in a box captioned with the window title and returns the button
// pressed (platform/MessageBox.h answers; the default button when nobody can answer).
int ShowStringTableMessage(u32 id, u32 flags);

}  // namespace vosk
