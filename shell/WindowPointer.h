#pragma once
// The main window's pointer as the widget managers see it (input/GUIPointer.h): positions in game
// coordinates, moves and the mouse capture. Start-up installs one for the run.
#include "input/GUIPointer.h"

namespace vosk {

class WindowPointer : public GUIPointer {
  public:
    bool GetGamePosition(i32& x, i32& y) override;
    void MoveToGamePosition(i32 x, i32 y) override;
    void Capture() override;
    void ReleaseCapture() override;
};

}  // namespace vosk
