#pragma once
// The program's one window on SDL, with the few display queries the display-mode code needs.
// Rectangles are outer rectangles (frame included) in desktop coordinates unless named client.
// Main thread only.
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

struct SDL_Window;

namespace vosk {

// What the window system puts around a client area.
struct WindowFrame {
    i32 left = 0;
    i32 top = 0;  // title bar included
    i32 right = 0;
    i32 bottom = 0;
};

struct DisplayModeInfo {
    i32 width = 0;
    i32 height = 0;
    i32 bitsPerPixel = 0;
    i32 refreshRate = 0;  // Hz; 0 when unknown
    u32 format = 0;       // the platform's pixel format code
    bool operator==(const DisplayModeInfo&) const = default;
};

// Starts the platform's video and event services (once; later calls answer the first result).
// Headless runs choose the dummy driver through SDL_VIDEODRIVER.
[[nodiscard]] bool InitPlatformVideo(std::string* error = nullptr);
void QuitPlatformVideo();
// The desktop rectangles of the connected displays, the primary first.
std::vector<Rect> DisplayBounds();
// The display modes a display offers, as the platform lists them.
std::vector<DisplayModeInfo> DisplayModes(int display);
// The part of a display that windows may take: the display less the desktop's panels. Empty
// when the display is not known.
Rect UsableBounds(int display);
// Sides of a window's frame, across and down: -1 the left or top one, 1 the right or bottom
// one, 0 neither.
struct Sides {
    int horizontal = 0;
    int vertical = 0;
};
// The SizingEdge (platform/WindowMessages.h) of those sides.
int EdgeOfSides(int horizontal, int vertical);
// The sides that a resize from `before` to `after` moved.
Sides SidesMoved(const Rect& before, const Rect& after);
// The side or corner of the frame that a resize from `before` to `after` dragged: the sides
// that moved; 0 when none did.
int DraggedEdge(const Rect& before, const Rect& after);
// The sides of the outer rectangle that the point lies on, within `reach` of their lines.
Sides SidesNearPoint(const Rect& outer, int x, int y, int reach);
// The same as a SizingEdge; 0 when on none.
int EdgeNearPoint(const Rect& outer, int x, int y, int reach);
// Shows or hides the mouse pointer over the program's windows.
void ShowPointer(bool show);
// Whether a Shift key is held right now.
bool IsShiftHeld();
// Lets the screen saver and display power-off run, or keeps them off.
void AllowScreenSaver(bool allow);

class PlatformWindow {
  public:
    PlatformWindow() = default;
    ~PlatformWindow();
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // A hidden, resizable window with a client area of the given size, centred on the primary
    // display; the title is cp932 text.
    [[nodiscard]] bool Create(const std::string& title, int clientWidth, int clientHeight,
                              std::string* error = nullptr);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }
    u32 Id() const { return id_; }

    void SetTitle(const std::string& title);
    // Shows the window; the first time, waits a moment for the window manager's frame so that
    // outer rectangles are right from then on.
    void Show();
    // Brings the window in front and gives it the input focus.
    void Raise();
    // Takes the window out of the maximised or minimised state; from the maximised one, returns
    // once the window system has given the window its restored size (or a moment has passed).
    void Restore();
    void Minimise();
    void Maximise();
    bool IsMaximised() const;
    bool IsMinimised() const;
    bool IsFullScreen() const;
    bool HasInputFocus() const;
    bool IsVisible() const;

    // What the window manager puts around the client area. Before the window is first shown,
    // and for a moment after it leaves full screen, the manager has not told it yet: the last
    // frame it told stands in, so inner and outer sizes are never mixed up.
    WindowFrame Frame() const;
    Rect OuterRect() const;
    // The program places the window: sizes the window manager reports on the way are not the
    // user's (IsUserResize), and a drag of the frame the user may have been making is over.
    void SetOuterRect(const Rect& rect);
    // The program answers the user's resizing with this rectangle (the picture's shape): the
    // sizes the user's drag goes on to ask for are still the user's, and still answered.
    void AnswerUserResize(const Rect& rect);
    // The outer rectangle the window has (or would have) when neither minimised, maximised nor
    // full screen: what is stored at exit.
    Rect RestoredOuterRect() const;
    // To be called whenever the window may have moved or changed size; keeps the restored
    // rectangle up to date.
    void NoteGeometry();
    void ClientSize(int* width, int* height) const;
    void SetClientSize(int width, int height);
    void SetMinimumClientSize(int width, int height);
    // The outer rectangle the window has with a client area of width x height where it is.
    Rect OuterRectForClient(int width, int height) const;
    // The user's resizing made the client area width x height: the side or corner of the frame
    // it dragged (the window system tells only the new size). While the button is held: the
    // side the pointer took at the drag's start and every side moved since; without it, the
    // sides that moved since the window was last at rest.
    int TakeDraggedEdge(int width, int height);
    // The window moved: where it rests now, unless its size changes too (a drag of a left or
    // top side moves it as well, and is told by TakeDraggedEdge).
    void NoteMoved();
    // The program changed the window's size: where it rests now.
    void NoteProgramSize();
    // The client area became width x height, by whoever's doing: the program's size or its
    // answer to the user's resizing arriving is where the window rests now.
    void NoteSizeChanged(int width, int height);
    // The display (index into DisplayBounds) that holds the window's centre.
    int DisplayIndex() const;

    // Full screen over the whole display without changing its mode.
    bool EnterDesktopFullScreen(std::string* error);
    // Full screen with the display switched to the mode.
    bool EnterFullScreenMode(const DisplayModeInfo& mode, std::string* error);
    bool LeaveFullScreen(std::string* error);
    void SetBordered(bool bordered);
    void SetAlwaysOnTop(bool onTop);

    // Whether a size the window system reports is the user's own resizing. After the program
    // changes the window's size or state itself, the window manager passes through sizes of
    // its own on the way (the full-screen size after leaving full screen, for one): those are
    // not the user's until the size the program asked for has been reported, or a moment has
    // passed.
    bool IsUserResize(int width, int height);

    // The pointer in client coordinates: the last position the window's events reported, or
    // the platform's when no event has yet. Once the pointer has left the window, a point just
    // outside the edge it crossed.
    bool PointerPosition(int* x, int* y) const;
    // The window's events saw the pointer at (x, y): inside the window, or anywhere while the
    // window holds the mouse.
    void NotePointer(int x, int y);
    // The pointer left the client area.
    void NotePointerLeft();
    void WarpPointer(int x, int y);
    // The mouse capture: pointer events keep coming while a button is held outside the window.
    void SetCapture(bool captured);
    bool HasCapture() const { return captured_; }

  private:
    // The library's window stays inside the platform layer: the presentation and the boxes that
    // need it as their owner reach it here.
    friend class VideoOutput;
    friend void SetMessageBoxParent(const PlatformWindow* window);
    friend void SetPopupMenuParent(const PlatformWindow* window);
    SDL_Window* Native() const { return window_; }

    // Gives the window manager the minimum size once the window is shown. Only then: the hint
    // stays through moves, resizes and full screen, and the library's call that sets it also
    // resizes and moves the window to the geometry the library heard of last. Just after leaving
    // full screen that is the full-screen size, or a place the manager passed the window
    // through, and the manager left the window there: at the screen's corner, or at the whole
    // screen's size though no longer full screen.
    void ApplySizeHints();
    // Gives the window the outer rectangle; `programSize` makes the sizes on the way the
    // program's.
    void Place(const Rect& rect, bool programSize);
    // The edge a step of the user's drag of the frame drags.
    int FollowDrag(const Rect& now, int x, int y);
    // Whether the window system tells the frame now: never (a driver without frames), not yet
    // (no manager frames the window, or it has not told so far), or yes.
    enum class FrameTold { kNever, kNotYet, kYes };
    FrameTold TellsFrame() const;
    // Pumps events until the window system tells the frame, for up to the limit.
    void AwaitFrame(u32 limitMs);
    // Before the program moves the window: the frame the window system will put around it known.
    void AwaitFrameBeforeMove();
    // Pumps events until the client area is no longer width x height, for up to a limit.
    void AwaitResize(int width, int height);
    // The program itself is changing the window's size: to width x height, or to a size only
    // the window manager knows when either is 0.
    void ExpectProgramSize(int width, int height);

    SDL_Window* window_ = nullptr;
    u32 id_ = 0;
    Rect restored_;
    // The size hint, given again after full screen (the window system drops it there).
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    // The outer rectangle when the window was last at rest, before the user's resizing.
    Rect resting_;
    // The last size the user's resizing asked for, and the side it dragged.
    struct Proposal {
        Rect rect;
        int edge = 0;
    } lastProposal_;
    // The last rectangle the program answered the user's resizing with.
    Rect answered_;
    // The user's drag of the frame: where the window rested when it began, the sides it drags
    // and the time of its last step.
    struct Drag {
        bool active = false;
        Rect start;
        Sides sides;
        u64 lastMs = 0;
    } drag_;
    // How far from the frame's outer line a pointer dragging it may be: the window manager's
    // grip, which the pointer keeps holding where it took it.
    static constexpr int kGripReach = 24;
    mutable WindowFrame frame_;
    mutable bool frameKnown_ = false;
    // An outer rectangle asked for before the frame was known: applied once it is.
    bool placementPending_ = false;
    Rect pendingPlacement_;
    struct ProgramResize {
        bool active = false;
        int width = 0;
        int height = 0;
        u64 untilMs = 0;
    } programResize_;
    bool pointerKnown_ = false;
    bool pointerLeft_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    bool captured_ = false;
};

}  // namespace vosk
