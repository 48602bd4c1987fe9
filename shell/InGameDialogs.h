#pragma once
// Shows the popup menu and the message boxes inside the game window once it exists, drawn over
// the game picture (in full screen too) instead of the system's boxes. While one is open the
// game stands still, as under a modal box: a loop of its own takes the window's messages, gives
// the input to the menu or question, lets size and paint messages through, and presents the
// picture with the overlay at the display's pace. A movie that plays is no part of that stillness:
// the loop lets it go on, pictures, clock and sound, as the movie's own loop would (a right click
// opens the menu over a movie that no click ends). Later panels run their own questions through
// Run with any OverlayWidget.
#include <thread>

#include "graphics/pictures/ImageSurface.h"
#include "shell/OverlayPainter.h"

namespace vosk {

class OverlayWidget;

class InGameDialogs {
  public:
    // Takes over the showing of menus and boxes until it goes.
    InGameDialogs();
    ~InGameDialogs();
    InGameDialogs(const InGameDialogs&) = delete;
    InGameDialogs& operator=(const InGameDialogs&) = delete;

    // Whether a dialog can be shown now: on the main thread, with the window and the device
    // ready, and none open already.
    bool CanShow() const;
    // Runs the widget until it is done; false when the run was cut short (the program is
    // ending), the widget then stays undone.
    bool Run(OverlayWidget& widget);

  private:
    // False when the message ends the dialog from outside.
    bool Route(OverlayWidget& widget, const struct WindowMessage& m);
    void Present(OverlayWidget& widget);
    // The playing movie's next pass, its picture shown under the overlay.
    void KeepTheMovieGoing();

    OverlayPainter painter_;
    ImageSurface overlay_;
    std::thread::id mainThread_;
    bool running_ = false;
};

}  // namespace vosk
