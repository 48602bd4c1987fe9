#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/Eventually.h"

namespace vosk::test {

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& words, const std::string& display, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
    }
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool ReadCardinal(Display* d, Window w, const char* name, unsigned long* value) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name, False);
    if (XGetWindowProperty(d, w, atom, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        return false;
    }
    const bool ok = count == 1 && format == 32;
    if (ok) *value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return ok;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

DesktopSession::DesktopSession() {
    XSetErrorHandler(IgnoreErrors);
    if (!StartServer()) return;
    if (!StartWindowManager()) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

DesktopSession::~DesktopSession() {
    if (display_ && probe_ != 0) XDestroyWindow(display_, probe_);
    if (display_) XCloseDisplay(display_);
    Stop(manager_);
    Stop(server_);
}

bool DesktopSession::StartServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "no pipe";
        return false;
    }
    // The server picks a free display number and writes it to the pipe once it listens.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                     "-nolisten", "tcp"},
                    "", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not start (is it installed? scripts/setup.sh installs it)";
        return false;
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) problem_ = "the X server " + name_ + " cannot be reached";
    return display_ != nullptr;
}

bool DesktopSession::StartWindowManager() {
    manager_ = Spawn({"openbox", "--sm-disable"}, name_);
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(10)) {
        unsigned long check = 0;
        if (ReadCardinal(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", &check))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    problem_ = "openbox did not start (is it installed? scripts/setup.sh installs it)";
    return false;
}

unsigned long DesktopSession::WaitForWindow(pid_t pid, int timeoutMs) {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(timeoutMs)) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> stack{DefaultRootWindow(display_)};
        // The client window may sit inside the manager's frame: search two levels down.
        for (int depth = 0; depth < 3 && !stack.empty(); ++depth) {
            std::vector<Window> next;
            for (Window w : stack) {
                if (!XQueryTree(display_, w, &root, &parent, &children, &count)) continue;
                for (unsigned int i = 0; i < count; ++i) {
                    unsigned long owner = 0;
                    XWindowAttributes a;
                    if (ReadCardinal(display_, children[i], "_NET_WM_PID", &owner) &&
                        static_cast<pid_t>(owner) == pid &&
                        XGetWindowAttributes(display_, children[i], &a) &&
                        a.map_state == IsViewable) {
                        const Window found = children[i];
                        XFree(children);
                        return found;
                    }
                    next.push_back(children[i]);
                }
                if (children) XFree(children);
            }
            stack.swap(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

ClientArea DesktopSession::Client(unsigned long window) {
    ClientArea area;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return area;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &area.x, &area.y,
                          &child);
    area.width = a.width;
    area.height = a.height;
    return area;
}

ClientArea DesktopSession::Outer(unsigned long window) {
    ClientArea area = Client(window);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(display_, window, extents, 0, 4, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        !data) {
        return area;
    }
    if (count == 4 && format == 32) {
        const unsigned long* e =
            reinterpret_cast<unsigned long*>(data);  // left, right, top, bottom
        area.x -= static_cast<int>(e[0]);
        area.y -= static_cast<int>(e[2]);
        area.width += static_cast<int>(e[0] + e[1]);
        area.height += static_cast<int>(e[2] + e[3]);
    }
    XFree(data);
    return area;
}

ClientArea DesktopSession::WaitForSize(unsigned long window, int width, int height, int timeoutMs) {
    WaitUntil(
        [&] {
            const ClientArea area = Client(window);
            return area.width == width && area.height == height;
        },
        timeoutMs);
    // A moment more: the size may still be passing through on its way back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Client(window);
}

bool DesktopSession::Viewable(unsigned long window) {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, window, &a) && a.map_state == IsViewable;
}

bool DesktopSession::Focused(unsigned long window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The focus may rest on a window inside the client: walk up to the root.
    while (focus != 0 && focus != PointerRoot && focus != window) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        focus = parent;
    }
    return focus == window;
}

std::vector<u32> DesktopSession::Grab(int x, int y, int width, int height) {
    std::vector<u32> pixels;
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // A 32-bit image is read row by row (fast enough to poll the screen); others pixel by pixel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        const auto* line = reinterpret_cast<const u32*>(image->data + row * image->bytes_per_line);
        for (int col = 0; col < width; ++col) {
            const u32 pixel = direct ? line[col] : static_cast<u32>(XGetPixel(image, col, row));
            pixels.push_back(pixel & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return pixels;
}

void DesktopSession::MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void DesktopSession::ClickLeft() {
    PressLeft();
    ReleaseLeft();
}

void DesktopSession::PressLeft() {
    Button(1, true);
}

void DesktopSession::ReleaseLeft() {
    Button(1, false);
}

void DesktopSession::Button(int button, bool pressed) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), pressed ? True : False,
                         CurrentTime);
    XSync(display_, False);
}

bool DesktopSession::AwaitWindowManager(int timeoutMs) {
    const Window root = DefaultRootWindow(display_);
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    if (probe_ == 0) {
        probe_ = XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(display_, probe_, PropertyChangeMask);
    }
    // Only the answer to this request counts.
    XSync(display_, False);
    for (XEvent earlier; XCheckTypedWindowEvent(display_, probe_, PropertyNotify, &earlier);) {
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe_;
    request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display_, False);
    // The manager sets the frame it would give the window, each time it is asked.
    return WaitUntil(
        [&] {
            XEvent e;
            while (XCheckTypedWindowEvent(display_, probe_, PropertyNotify, &e)) {
                if (e.xproperty.atom == extents) return true;
            }
            return false;
        },
        timeoutMs);
}

int DesktopSession::Tool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + name_ + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

DesktopSession* g_Desktop = nullptr;

// One X server and window manager for the whole run, stopped at its end.
class DesktopEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { g_Desktop = new DesktopSession; }
    void TearDown() override {
        delete g_Desktop;
        g_Desktop = nullptr;
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

DesktopSession* SharedDesktop() {
    return g_Desktop;
}

bool WaitUntil(const std::function<bool()>& holds, int timeoutMs) {
    if (::testing::Test::HasFatalFailure()) return holds();
    return Eventually(holds, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
}

}  // namespace vosk::test
