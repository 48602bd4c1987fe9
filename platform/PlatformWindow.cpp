#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/TextCodec.h"
#include "platform/WindowMessages.h"

namespace vosk {

namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
}

// Once the pointer has left, the window system tells the window nothing more of it, and the
// library's own idea of the desktop's pointer is not kept up to date on every desktop. What the
// readers of the pointer need is that it lies outside: the last point the window saw, which the
// library keeps on the edge the pointer crossed, moved just past that edge.
void PastNearestEdge(int width, int height, int* x, int* y) {
    if (*x < 0 || *y < 0 || *x >= width || *y >= height) return;
    const int left = *x, right = width - 1 - *x, top = *y, bottom = height - 1 - *y;
    const int nearest = std::min(std::min(left, right), std::min(top, bottom));
    if (nearest == left) {
        *x = -1;
    } else if (nearest == right) {
        *x = width;
    } else if (nearest == top) {
        *y = -1;
    } else {
        *y = height;
    }
}

// A headless driver counts only when it was asked for by name.
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool headless =
        std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
    if (!headless) return true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen && *chosen;
}

// The SDL video, event and game-controller subsystems, which exist once per process: the first
// Start brings them up (or notes why they did not come), later ones answer from that, and Stop
// takes them down so that a new Start tries again.
class VideoSubsystems {
  public:
    bool Start(std::string* error) {
        if (!tried_) {
            tried_ = true;
            ready_ = BringUp();
        }
        if (!ready_ && error) *error = error_;
        return ready_;
    }

    void Stop() {
        if (!ready_) return;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ready_ = false;
        tried_ = false;
    }

  private:
    bool BringUp() {
        // Closing the window is a question for the program, never a quit of its own; a quit
        // event then only comes from a termination signal.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The click that brings the window forward is told by the program itself (EventPump,
        // ActivatingPress): the library's own rule drops only a press that comes within a few
        // milliseconds of the focus, so whether it did depended on how the events fell.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error_ = SDL_GetError();
            return false;
        }
        if (!HasRealDisplay()) {
            // SDL falls back to an invisible window when no display answers: a player would
            // see nothing while the program runs on. Runs without a display ask for the
            // dummy driver by name.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            error_ =
                "no display found: DISPLAY or WAYLAND_DISPLAY names none that answers "
                "(set SDL_VIDEODRIVER=dummy to run without one)";
            return false;
        }
        // A game controller is optional.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        return true;
    }

    bool tried_ = false;
    bool ready_ = false;
    std::string error_;
};

VideoSubsystems& Video() {
    static VideoSubsystems video;
    return video;
}

}  // namespace

bool InitPlatformVideo(std::string* error) {
    return Video().Start(error);
}

void QuitPlatformVideo() {
    Video().Stop();
}

std::vector<Rect> DisplayBounds() {
    std::vector<Rect> result;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        result.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    return result;
}

std::vector<DisplayModeInfo> DisplayModes(int display) {
    std::vector<DisplayModeInfo> result;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        result.push_back(
            {m.w, m.h, static_cast<i32>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate, m.format});
    }
    return result;
}

Rect UsableBounds(int display) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0)
        return {};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

int EdgeOfSides(int horizontal, int vertical) {
    static constexpr int kEdges[3][3] = {
        {kEdgeTopLeft, kEdgeTop, kEdgeTopRight},
        {kEdgeLeft, kEdgeNone, kEdgeRight},
        {kEdgeBottomLeft, kEdgeBottom, kEdgeBottomRight},
    };
    const auto index = [](int side) { return side < 0 ? 0 : (side > 0 ? 2 : 1); };
    return kEdges[index(vertical)][index(horizontal)];
}

Sides SidesMoved(const Rect& before, const Rect& after) {
    // A side that moved with its opposite one is a move as much as a resize: the right and the
    // bottom side then count as the dragged ones, as a window system that keeps the top-left
    // corner in place resizes.
    const auto side = [](bool low, bool high) { return high ? 1 : (low ? -1 : 0); };
    return {side(after.left != before.left, after.right != before.right),
            side(after.top != before.top, after.bottom != before.bottom)};
}

int DraggedEdge(const Rect& before, const Rect& after) {
    const Sides moved = SidesMoved(before, after);
    return EdgeOfSides(moved.horizontal, moved.vertical);
}

Sides SidesNearPoint(const Rect& outer, int x, int y, int reach) {
    const auto near = [reach](int a, int b) { return a - b <= reach && b - a <= reach; };
    const bool left = near(x, outer.left);
    const bool right = near(x, outer.right - 1);
    const bool top = near(y, outer.top);
    const bool bottom = near(y, outer.bottom - 1);
    const bool inside = x >= outer.left - reach && x < outer.right + reach &&
                        y >= outer.top - reach && y < outer.bottom + reach;
    if (!inside) return {};
    return {left != right ? (left ? -1 : 1) : 0, top != bottom ? (top ? -1 : 1) : 0};
}

int EdgeNearPoint(const Rect& outer, int x, int y, int reach) {
    const Sides sides = SidesNearPoint(outer, x, y, reach);
    return EdgeOfSides(sides.horizontal, sides.vertical);
}

void ShowPointer(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool IsShiftHeld() {
    SDL_PumpEvents();
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

void AllowScreenSaver(bool allow) {
    if (allow == (SDL_IsScreenSaverEnabled() == SDL_TRUE)) return;
    if (allow) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

PlatformWindow::~PlatformWindow() {
    Destroy();
}

bool PlatformWindow::Create(const std::string& title, int clientWidth, int clientHeight,
                            std::string* error) {
    Destroy();
    const std::string utf8 = Cp932ToUtf8Lossy(title);
    window_ = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               clientWidth, clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        SetError(error, "SDL_CreateWindow");
        return false;
    }
    id_ = SDL_GetWindowID(window_);
    restored_ = OuterRect();
    resting_ = restored_;
    return true;
}

void PlatformWindow::Destroy() {
    if (!window_) return;
    if (captured_) SDL_CaptureMouse(SDL_FALSE);
    captured_ = false;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    id_ = 0;
}

void PlatformWindow::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, Cp932ToUtf8Lossy(title).c_str());
}

void PlatformWindow::Show() {
    if (!window_) return;
    const bool hidden = !IsVisible();
    SDL_ShowWindow(window_);
    if (hidden) ApplySizeHints();
    // The window manager tells the frame once it manages the window; a desktop without one
    // never does, so the wait is short.
    constexpr u32 kFirstFrameWaitMs = 300;
    if (hidden) AwaitFrame(kFirstFrameWaitMs);
    if (!placementPending_) return;
    placementPending_ = false;
    SetOuterRect(pendingPlacement_);
}

void PlatformWindow::AwaitFrame(u32 limitMs) {
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < limitMs) {
        SDL_PumpEvents();
        if (TellsFrame() != FrameTold::kNotYet) return;
        SDL_Delay(10);
    }
}

PlatformWindow::FrameTold PlatformWindow::TellsFrame() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        return FrameTold::kNever;
    return (top | left | bottom | right) != 0 ? FrameTold::kYes : FrameTold::kNotYet;
}

void PlatformWindow::Raise() {
    if (window_) SDL_RaiseWindow(window_);
}

void PlatformWindow::Restore() {
    if (!window_) return;
    const bool maximised = IsMaximised();
    int width = 0, height = 0;
    ClientSize(&width, &height);
    ExpectProgramSize(0, 0);
    SDL_RestoreWindow(window_);
    if (maximised) AwaitResize(width, height);
}

void PlatformWindow::AwaitResize(int width, int height) {
    // The library forgets the maximised state at once, but the window keeps the maximised size
    // until the manager has put it back: its rectangle read before then is the maximised one.
    // A manager that does not resize the window leaves it at the limit.
    constexpr u32 kResizeWaitMs = 2000;
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < kResizeWaitMs) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        ClientSize(&w, &h);
        if (w != width || h != height) break;
        SDL_Delay(10);
    }
    NoteGeometry();
}

void PlatformWindow::Minimise() {
    if (window_) SDL_MinimizeWindow(window_);
}

void PlatformWindow::Maximise() {
    if (!window_) return;
    ExpectProgramSize(0, 0);
    SDL_MaximizeWindow(window_);
}

bool PlatformWindow::IsMaximised() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool PlatformWindow::IsMinimised() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool PlatformWindow::IsFullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool PlatformWindow::HasInputFocus() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool PlatformWindow::IsVisible() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}

WindowFrame PlatformWindow::Frame() const {
    WindowFrame f;
    if (!window_ || IsFullScreen()) return f;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0) return f;
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) == 0 &&
        (f.top | f.left | f.bottom | f.right) != 0) {
        frame_ = f;
        frameKnown_ = true;
        return f;
    }
    return frameKnown_ ? frame_ : WindowFrame{};
}

Rect PlatformWindow::OuterRect() const {
    if (!window_) return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const WindowFrame f = Frame();
    return {x - f.left, y - f.top, x + w + f.right, y + h + f.bottom};
}

void PlatformWindow::SetOuterRect(const Rect& rect) {
    if (!window_) return;
    if (!frameKnown_ && !IsVisible()) {
        // A hidden window has no frame yet: the rectangle waits for Show.
        placementPending_ = true;
        pendingPlacement_ = rect;
    }
    Place(rect, true);
    resting_ = rect;
    drag_ = {};
}

void PlatformWindow::AnswerUserResize(const Rect& rect) {
    if (!window_) return;
    Place(rect, false);
    answered_ = rect;
}

void PlatformWindow::Place(const Rect& rect, bool programSize) {
    AwaitFrameBeforeMove();
    const WindowFrame f = Frame();
    const int w = rect.Width() - f.left - f.right;
    const int h = rect.Height() - f.top - f.bottom;
    if (w > 0 && h > 0) {
        if (programSize) ExpectProgramSize(w, h);
        SDL_SetWindowSize(window_, w, h);
    }
    SDL_SetWindowPosition(window_, rect.left + f.left, rect.top + f.top);
    NoteGeometry();
}

void PlatformWindow::AwaitFrameBeforeMove() {
    // The library moves the frame by the borders the window manager told it last. Right after
    // full screen it knows none until the manager has framed the window again, and a move then
    // puts the frame where the client area belongs: a title bar's height lower and a border's
    // width to the right, more with every round trip. A manager that framed the window before
    // frames it again; a busy one may take a while.
    constexpr u32 kReframeWaitMs = 2000;
    const bool borderless = (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0;
    if (!frameKnown_ || borderless || !IsVisible() || IsFullScreen() || IsMinimised()) return;
    if (TellsFrame() == FrameTold::kNotYet) AwaitFrame(kReframeWaitMs);
}

Rect PlatformWindow::RestoredOuterRect() const {
    if (window_ && !IsMinimised() && !IsMaximised() && !IsFullScreen()) return OuterRect();
    return restored_;
}

void PlatformWindow::NoteGeometry() {
    if (window_ && !IsMinimised() && !IsMaximised() && !IsFullScreen()) restored_ = OuterRect();
}

void PlatformWindow::ClientSize(int* width, int* height) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void PlatformWindow::SetClientSize(int width, int height) {
    if (!window_) return;
    ExpectProgramSize(width, height);
    SDL_SetWindowSize(window_, width, height);
    NoteGeometry();
    resting_ = OuterRectForClient(width, height);
}

Rect PlatformWindow::OuterRectForClient(int width, int height) const {
    if (!window_) return {};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const WindowFrame f = Frame();
    return {x - f.left, y - f.top, x + width + f.right, y + height + f.bottom};
}

int PlatformWindow::TakeDraggedEdge(int width, int height) {
    const Rect now = OuterRectForClient(width, height);
    // A window manager that ends a drag by asking its last size again, after the program had
    // answered it, asks for the same side; the program's answer itself is no step of the drag.
    if (now == lastProposal_.rect || (now.Width() == answered_.Width() &&
                                      now.Height() == answered_.Height()))
        return lastProposal_.edge;
    int x = 0, y = 0;
    const bool held = (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
    // A resize without the button (by keys, or asked by another program) is told by the sides
    // that moved.
    const int edge = held ? FollowDrag(now, x, y) : DraggedEdge(resting_, now);
    if (!held) drag_ = {};
    resting_ = now;
    lastProposal_ = {now, edge};
    return edge;
}

int PlatformWindow::FollowDrag(const Rect& now, int x, int y) {
    // A pause longer than a hand makes between two steps ends a drag: the release of the
    // button on the manager's frame reaches no window of the program.
    constexpr u64 kDragPauseMs = 1500;
    const u64 ms = SDL_GetTicks64();
    if (!drag_.active || ms - drag_.lastMs > kDragPauseMs) {
        // The side the pointer took. While the manager's drag holds the pointer, the window
        // system may go on telling where the button went down, on the frame as it rested;
        // where it tells every move, the pointer is on the frame as it is now.
        Sides grip = SidesNearPoint(resting_, x, y, kGripReach);
        if (grip.horizontal == 0 && grip.vertical == 0)
            grip = SidesNearPoint(now, x, y, kGripReach);
        drag_ = {true, resting_, grip, ms};
    }
    drag_.lastMs = ms;
    // Every side that has left its place since the drag began is dragged: the manager moves
    // only those, whatever the program answered in between.
    const Sides moved = SidesMoved(drag_.start, now);
    if (moved.horizontal != 0) drag_.sides.horizontal = moved.horizontal;
    if (moved.vertical != 0) drag_.sides.vertical = moved.vertical;
    return EdgeOfSides(drag_.sides.horizontal, drag_.sides.vertical);
}

void PlatformWindow::NoteMoved() {
    const Rect now = OuterRect();
    if (now.Width() == resting_.Width() && now.Height() == resting_.Height()) resting_ = now;
}

void PlatformWindow::NoteProgramSize() {
    resting_ = OuterRect();
}

void PlatformWindow::NoteSizeChanged(int width, int height) {
    // The program's own size arriving, or its answer to the user's resizing: the window rests
    // there now.
    const WindowFrame f = Frame();
    const bool answer = width == answered_.Width() - f.left - f.right &&
                        height == answered_.Height() - f.top - f.bottom;
    if (!IsUserResize(width, height) || answer) NoteProgramSize();
}

void PlatformWindow::ExpectProgramSize(int width, int height) {
    // A size the window has already is never reported: waiting for it would take the user's
    // resizing that comes meanwhile for the program's.
    int w = 0, h = 0;
    ClientSize(&w, &h);
    if (width > 0 && height > 0 && width == w && height == h) return;
    // Long enough for a busy window manager to answer, short enough that the user's own drag
    // right after a switch is not lost for long.
    constexpr u64 kSettleMs = 1000;
    programResize_ = {true, width, height, SDL_GetTicks64() + kSettleMs};
}

bool PlatformWindow::IsUserResize(int width, int height) {
    ProgramResize& pending = programResize_;
    if (!pending.active) return true;
    if (pending.width > 0 && pending.height > 0 && width == pending.width &&
        height == pending.height) {
        pending.active = false;
        return false;
    }
    if (SDL_GetTicks64() < pending.untilMs) return false;
    pending.active = false;
    return true;
}

void PlatformWindow::SetMinimumClientSize(int width, int height) {
    minimumWidth_ = width;
    minimumHeight_ = height;
    if (window_) SDL_SetWindowMinimumSize(window_, width, height);
}

int PlatformWindow::DisplayIndex() const {
    if (!window_) return 0;
    const int index = SDL_GetWindowDisplayIndex(window_);
    return index < 0 ? 0 : index;
}

bool PlatformWindow::EnterDesktopFullScreen(std::string* error) {
    if (!window_) return false;
    ExpectProgramSize(0, 0);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SetError(error, "SDL_SetWindowFullscreen");
        return false;
    }
    return true;
}

bool PlatformWindow::EnterFullScreenMode(const DisplayModeInfo& mode, std::string* error) {
    if (!window_) return false;
    ExpectProgramSize(0, 0);
    SDL_DisplayMode m{};
    m.w = mode.width;
    m.h = mode.height;
    m.format = mode.format;
    m.refresh_rate = mode.refreshRate;
    if (SDL_SetWindowDisplayMode(window_, &m) != 0) {
        SetError(error, "SDL_SetWindowDisplayMode");
        return false;
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
        SetError(error, "SDL_SetWindowFullscreen");
        return false;
    }
    return true;
}

bool PlatformWindow::LeaveFullScreen(std::string* error) {
    if (!window_) return false;
    ExpectProgramSize(0, 0);
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        SetError(error, "SDL_SetWindowFullscreen");
        return false;
    }
    return true;
}

void PlatformWindow::ApplySizeHints() {
    if (minimumWidth_ > 0) SetMinimumClientSize(minimumWidth_, minimumHeight_);
}

void PlatformWindow::SetBordered(bool bordered) {
    if (window_) SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
}

void PlatformWindow::SetAlwaysOnTop(bool onTop) {
    if (window_) SDL_SetWindowAlwaysOnTop(window_, onTop ? SDL_TRUE : SDL_FALSE);
}

bool PlatformWindow::PointerPosition(int* x, int* y) const {
    if (!window_) return false;
    int px = pointerX_, py = pointerY_;
    if (!pointerKnown_) {
        if (SDL_GetMouseFocus() != window_) return false;
        SDL_GetMouseState(&px, &py);
    }
    if (pointerLeft_) {
        int width = 0, height = 0;
        ClientSize(&width, &height);
        PastNearestEdge(width, height, &px, &py);
    }
    if (x) *x = px;
    if (y) *y = py;
    return true;
}

void PlatformWindow::NotePointer(int x, int y) {
    pointerKnown_ = true;
    pointerLeft_ = false;
    pointerX_ = x;
    pointerY_ = y;
}

void PlatformWindow::NotePointerLeft() {
    pointerLeft_ = true;
}

void PlatformWindow::WarpPointer(int x, int y) {
    if (!window_) return;
    SDL_WarpMouseInWindow(window_, x, y);
    NotePointer(x, y);
}

void PlatformWindow::SetCapture(bool captured) {
    if (!window_ || captured == captured_) return;
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    captured_ = captured;
}

}  // namespace vosk
