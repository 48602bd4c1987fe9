#pragma once
// A desktop of the tests' own: an X server (Xvfb, 1366x768) on a display number it picks
// itself, with a decorating window manager (openbox), both stopped by their process ids at the
// end. The program's window is found, measured, photographed and driven through Xlib and the X
// tools (xdotool, wmctrl) as a player's desktop would.
//
// On a busy machine the server (which compiles its keymap as it starts) and the window manager
// may each take many seconds to come up: both are waited for up to the desktop tests' deadline,
// and one that ends before it is ready, or never gets ready, is a failure with its cause.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

typedef struct _XDisplay Display;

namespace vosk::test {

// How long the desktop tests wait for what they check: a busy machine may be many times slower
// than an idle one, so only a state that never comes reaches it.
inline constexpr int kDesktopDeadlineMs = 60000;

// How the desktop is started. The environment may give the window manager's command
// (VOSK_DESKTOP_WINDOW_MANAGER, words apart by spaces) and the time each part may take to come
// up (VOSK_DESKTOP_START_SECONDS), so that a test can start a desktop that never comes up.
struct DesktopStart {
    std::vector<std::string> windowManager{"openbox", "--sm-disable"};
    int deadlineMs = kDesktopDeadlineMs;

    static DesktopStart FromEnvironment();
};

struct ClientArea {
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ClientArea&) const = default;
};

class DesktopSession {
  public:
    static constexpr int kScreenWidth = 1366;
    static constexpr int kScreenHeight = 768;

    explicit DesktopSession(DesktopStart start = DesktopStart::FromEnvironment());
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Whether the server and the window manager run; otherwise `Problem` says why not.
    bool Ready() const { return display_ != nullptr; }
    const std::string& Problem() const { return problem_; }
    // Whether the server and the window manager are installed at all.
    bool Installed() const { return installed_; }
    // ":N"
    const std::string& Name() const { return name_; }

    // The top-level window of the process, waited for up to the limit; 0 when none appeared.
    unsigned long WaitForWindow(pid_t pid, int timeoutMs = kDesktopDeadlineMs);
    // The window's client area on the screen.
    ClientArea Client(unsigned long window);
    // The window with the manager's frame around it, on the screen (the client area when the
    // manager tells no frame).
    ClientArea Outer(unsigned long window);
    // Waits until the client area has the size (or the time is over); the area then.
    ClientArea WaitForSize(unsigned long window, int width, int height,
                           int timeoutMs = kDesktopDeadlineMs);
    // Whether the window is mapped and all its ancestors are: on the screen, not minimised.
    bool Viewable(unsigned long window);
    // Whether the keyboard's input goes to the window (or a window inside it).
    bool Focused(unsigned long window);
    // The screen's pixels in the rectangle, 0x00RRGGBB.
    std::vector<u32> Grab(int x, int y, int width, int height);
    // The pointer to the screen point, through the XTEST extension, waited for by the server.
    void MovePointer(int x, int y);
    // The left button pressed and released where the pointer is, through XTEST; returns once
    // the server has the events.
    void ClickLeft();
    // The left button pressed, or released, alone: a drag of what lies under the pointer.
    void PressLeft();
    void ReleaseLeft();
    // Waits until the window manager has handled everything the server sent it so far (the end
    // of a drag of the frame, say), and so has made every change it makes in answer; false when
    // it never answered. A request for the frame of a window of the session's own, which the
    // manager answers in its turn, tells it.
    bool AwaitWindowManager(int timeoutMs = kDesktopDeadlineMs);
    // Runs an X tool (xdotool, wmctrl ...) on this display; its exit code.
    int Tool(const std::string& arguments);

  private:
    bool FindPrograms();
    // One try at the server: false with the problem set, and `retry` when another may do.
    bool StartServer(bool* retry);
    bool StartWindowManager();
    void Button(int button, bool pressed);

    DesktopStart start_;
    std::string name_;
    std::string problem_;
    bool installed_ = true;
    Display* display_ = nullptr;
    pid_t server_ = -1;
    pid_t manager_ = -1;
    // What the server and the window manager wrote, for the cause of a failure.
    std::string serverOutput_;
    std::string managerOutput_;
    // Never shown: the window the window manager is asked for a frame for.
    unsigned long probe_ = 0;
};

// The one desktop of a test run, started before the first test and stopped after the last.
DesktopSession* SharedDesktop();

// For a test's set-up: skips the test where Xvfb or the window manager is not installed, and
// fails it, with the cause, where they are but the desktop did not come up. The caller returns
// when the test was skipped or failed.
void RequireDesktop();

// Asks again and again until the answer is yes or the time is over; the last answer. Once the
// test has failed for good, it asks once: whatever the test waits for then only adds to the
// failure, and a desktop that lost the window (its focus, say) would hold every later wait to
// its deadline.
bool WaitUntil(const std::function<bool()>& holds, int timeoutMs = kDesktopDeadlineMs);

}  // namespace vosk::test
