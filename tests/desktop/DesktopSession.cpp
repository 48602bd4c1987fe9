/*
 * Starts an Xvfb server on a display number the server picks, waits for a window manager to claim
 * its screen, and then lets tests find, measure, photograph and drive windows over one Xlib
 * connection. The constructor runs FindPrograms, then up to three StartServer attempts, then
 * StartWindowManager; any failure leaves display_ null with problem_ set, which Ready and
 * RequireDesktop read. A gtest global environment creates one session before the first test and
 * deletes it after the last, so every test shares the connection, the two child pids and the probe
 * window. Each child's output goes to a temporary file whose last line is quoted in failure
 * messages.
 */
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "support/Eventually.h"

namespace vosk::test {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the command on the display with its output (standard output and error) going to
// `outputFd`, and `keepFd` left open for it.
pid_t Spawn(const std::vector<std::string>& words, const std::string& display, int outputFd,
            int keepFd = -1) {
    // The parent returns the pid (or -1 when fork fails). In the child, DISPLAY is set only when a
    // display is given (the server gets ""), and standard input reads /dev/null. Output goes to
    // outputFd, or to /dev/null when there is none.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) dup2(devNull, 0);
    const int output = outputFd >= 0 ? outputFd : devNull;
    if (output >= 0) {
        dup2(output, 1);
        dup2(output, 2);
    }
    // Descriptors 3 to 255 are closed, keepFd aside, so the child holds no copy of the parent's X
    // connection or of a pipe's read end.
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH. Reaching _exit means exec failed, which HasEnded reports as "exit
    // status 127". _exit skips the parent's atexit handlers and stdio buffers that fork copied.
    execvp(argv[0], argv.data());
    _exit(127);
}

// Asks politely first, then polls 200 times at 10 ms (about 2 s) before SIGKILL and a blocking
// wait that reaps the child. A pid of -1, set once a child was already reaped, does nothing.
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

// A file for a started program's output, removed when it goes.
class OutputFile {
  public:
    // mkstemp rewrites the X's of path_ in place, so path_ must be built before fd_; members are
    // initialised in declaration order, and path_ is declared first. On failure fd_ is -1: Spawn
    // then writes to /dev/null, and the destructor does nothing.
    OutputFile() : fd_(mkstemp(path_.data())) {}
    ~OutputFile() {
        if (fd_ < 0) return;
        close(fd_);
        unlink(path_.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    int Fd() const { return fd_; }
    // Its last line, at most 300 bytes of it.
    std::string LastLine() const {
        // Reads the whole file and keeps the last non-empty line. A 500-byte line keeps only its
        // final 300 bytes.
        std::ifstream in(path_);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return last.size() > 300 ? last.substr(last.size() - 300) : last;
    }

  private:
    std::string path_ = "/tmp/vosk-desktop-XXXXXX";
    int fd_;
};

// The command as a line of words.
std::string CommandLine(const std::vector<std::string>& words) {
    std::string line;
    // Words are joined by single spaces: {"openbox", "--sm-disable"} gives "openbox --sm-disable".
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// Whether the process has ended; its end then goes to `how` ("exit status 1", "signal 9").
bool HasEnded(pid_t pid, std::string* how) {
    int status = 0;
    // With WNOHANG this returns false while the child runs. Once it returns true the child is
    // reaped, so callers set their pid to -1 rather than wait or signal it again.
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    *how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "signal " + std::to_string(WTERMSIG(status));
    return true;
}

// Whether an executable of that name lies on the search path (or at the path given).
bool OnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // `start <= size` also visits an empty last entry; find's npos is clamped to the size. For
    // "/usr/bin:/bin" the folders are "/usr/bin" (end 8) and then "/bin" (end 13), after which
    // start is 14 and the loop ends. Empty entries are skipped.
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string WithOutput(const std::string& what, const std::string& output) {
    return output.empty() ? what : what + "; its last words: \"" + output + "\"";
}

// Reads only the property's first item. A format-32 property comes back from Xlib as an array of
// long, hence the unsigned long read. Returns false, leaving `value` untouched, when the property
// is missing or is not a single 32-bit item.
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

// Returning 0 ignores protocol errors, such as BadWindow from a window that vanished between
// XQueryTree and a later request in WaitForWindow; Xlib's default handler would end the whole test
// program.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

// A set VOSK_DESKTOP_WINDOW_MANAGER replaces the default command word by word, and an empty one
// leaves no command at all. Seconds go through atoi with a floor of 1: "2" gives 2000 ms, while
// "0" or "abc" gives 1000 ms.
DesktopStart DesktopStart::FromEnvironment() {
    DesktopStart start;
    if (const char* manager = std::getenv("VOSK_DESKTOP_WINDOW_MANAGER")) {
        std::istringstream words(manager);
        start.windowManager.clear();
        for (std::string word; words >> word;) start.windowManager.push_back(word);
    }
    if (const char* seconds = std::getenv("VOSK_DESKTOP_START_SECONDS"))
        start.deadlineMs = std::max(1, std::atoi(seconds)) * 1000;
    return start;
}

DesktopSession::DesktopSession(DesktopStart start) : start_(std::move(start)) {
    // Installed for the whole process, before any connection is opened.
    XSetErrorHandler(IgnoreErrors);
    if (!FindPrograms()) return;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const Clock::time_point started = Clock::now();
    // A server that ends before it gives its number (another one took the number it chose at
    // the same moment, say) is tried again.
    bool retry = true;
    // Stops after three attempts, after a success, or when StartServer did not ask for another
    // try. std::exchange leaves server_ at -1. A server that already ended was set to -1 inside
    // StartServer, so Stop is then a no-op.
    for (int attempt = 0; attempt < 3 && retry && !display_; ++attempt) {
        if (attempt > 0) Stop(std::exchange(server_, -1));
        retry = false;
        StartServer(&retry);
    }
    if (!display_) return;
    const Clock::time_point serverUp = Clock::now();
    // On failure the connection is closed so Ready turns false; the server keeps running until the
    // destructor stops it.
    if (!StartWindowManager()) {
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    // How long a busy machine took, for the log of a test that fails later.
    std::fprintf(stderr, "desktop %s is up: the server in %.1f s, the window manager in %.1f s\n",
                 name_.c_str(), seconds(serverUp - started), seconds(Clock::now() - serverUp));
}

DesktopSession::~DesktopSession() {
    // The probe is destroyed while the connection is still open. The connection is closed before
    // the manager and then the server are stopped.
    if (display_ && probe_ != 0) XDestroyWindow(display_, probe_);
    if (display_) XCloseDisplay(display_);
    Stop(manager_);
    Stop(server_);
}

bool DesktopSession::FindPrograms() {
    // An empty command checks "" and reports "no window manager". Xvfb is checked first, so the
    // message names the first program missing. installed_ false makes RequireDesktop skip rather
    // than fail.
    const std::string manager = start_.windowManager.empty() ? "" : start_.windowManager[0];
    for (const std::string& program : {std::string("Xvfb"), manager}) {
        if (OnPath(program)) continue;
        installed_ = false;
        problem_ = (program.empty() ? std::string("no window manager") : program) +
                   " is not installed (scripts/setup.sh installs it)";
        return false;
    }
    return true;
}

bool DesktopSession::StartServer(bool* retry) {
    // Whole seconds, for messages only: 2500 ms reads "2 s".
    const std::string seconds = std::to_string(start_.deadlineMs / 1000) + " s";
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "no pipe";
        return false;
    }
    // The file lives only for this attempt; its last line is read before it is removed on return.
    OutputFile output;
    // The server picks a free display number and writes it to the pipe once it listens.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                     "-nolisten", "tcp"},
                    "", output.Fd(), fds[1]);
    // The parent's write end is closed so that, once the server exits or closes its copy, read
    // returns 0 instead of waiting.
    close(fds[1]);
    const auto deadline = Clock::now() + std::chrono::milliseconds(start_.deadlineMs);
    std::string number;
    std::string ended;
    bool whole = false;
    pollfd p{fds[0], POLLIN, 0};
    // Reads one byte per ready poll. The 100 ms poll timeout means the deadline and the server's
    // end are checked at least that often.
    while (!whole && Clock::now() < deadline && !HasEnded(server_, &ended)) {
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) {
            // The server closed the pipe without a number: it is ending.
            while (Clock::now() < deadline && !HasEnded(server_, &ended))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            break;
        }
        if (c == '\n')
            whole = true;
        else
            number += c;
    }
    close(fds[0]);
    // Without a newline-ended number, a server that ended was already reaped (hence -1) and is
    // worth a retry. One still running simply ran out of time: retry stays false, and server_ is
    // kept so the destructor stops it.
    if (!whole || number.empty()) {
        if (!ended.empty() || HasEnded(server_, &ended)) {
            server_ = -1;
            problem_ = WithOutput("Xvfb ended (" + ended + ") before it gave a display number",
                                  output.LastLine());
            *retry = true;
        } else {
            problem_ =
                WithOutput("Xvfb gave no display number within " + seconds, output.LastLine());
        }
        return false;
    }
    // "1\n" from the pipe gives ":1".
    name_ = ":" + number;
    // It listens once it gave its number; a busy machine may still be slow to let a client in.
    while (!(display_ = XOpenDisplay(name_.c_str())) && Clock::now() < deadline &&
           !HasEnded(server_, &ended))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!display_) {
        problem_ = WithOutput("the X server " + name_ + " cannot be reached" +
                                  (ended.empty() ? "" : ": it ended (" + ended + ")"),
                              output.LastLine());
        // Only an ended (reaped) server is forgotten; this path never asks for a retry.
        if (!ended.empty()) server_ = -1;
    }
    return display_ != nullptr;
}

bool DesktopSession::StartWindowManager() {
    const std::string command = CommandLine(start_.windowManager);
    OutputFile output;
    // The manager gets DISPLAY set to this server, and its own deadline starts after the server is
    // up.
    manager_ = Spawn(start_.windowManager, name_, output.Fd());
    const auto deadline = Clock::now() + std::chrono::milliseconds(start_.deadlineMs);
    std::string ended;
    while (Clock::now() < deadline) {
        unsigned long check = 0;
        // The manager names its check window on the root once it manages the screen.
        if (ReadCardinal(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", &check))
            return true;
        if (HasEnded(manager_, &ended)) {
            // Reaped by HasEnded, so Stop in the destructor skips it.
            manager_ = -1;
            problem_ = WithOutput("the window manager (" + command + ") ended (" + ended +
                                      ") before it managed the screen",
                                  output.LastLine());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    problem_ = WithOutput("the window manager (" + command + ") did not manage the screen within " +
                              std::to_string(start_.deadlineMs / 1000) + " s",
                          output.LastLine());
    return false;
}

// Each pass searches from the root breadth-first through the root's children, grandchildren and
// great-grandchildren. A match has _NET_WM_PID equal to `pid` and is viewable; a window that fails
// either test is still searched below. Passes repeat every 50 ms until timeoutMs, and 0 is
// returned when none matched.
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
                        // The children list is freed before the early return as well.
                        XFree(children);
                        return found;
                    }
                    next.push_back(children[i]);
                }
                // XQueryTree may return no list for a window without children.
                if (children) XFree(children);
            }
            stack.swap(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Translating (0, 0) to the root gives the screen position however deeply the manager's frame
// nests the window. When the attributes cannot be read, the area is all zeros.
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

// The extents are left, right, top, bottom. A client at (100, 50), 1024x640, with extents 1, 1,
// 20, 1 gives an outer area at (99, 30), 1026x661. Without the property the client area is
// returned unchanged.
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
    // The wait's result is ignored: the caller compares the returned area itself.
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

// A failed XGetImage, such as a rectangle reaching past the screen, gives an empty vector. The
// mask drops the top byte, so pixels compare as 0x00RRGGBB whatever the server puts there.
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
        // Rows are stepped by bytes_per_line, since rows may be padded beyond width * 4.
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
    // Screen -1 means the display's current screen. XSync returns only once the server has
    // processed the motion.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void DesktopSession::ClickLeft() {
    // The release follows at once, with no pause between.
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

// The probe is created once, never mapped, and watched for property changes. The request goes to
// the root with the redirect and notify masks, which is how it reaches the manager. The answer is
// any change of the probe's _NET_FRAME_EXTENTS.
bool DesktopSession::AwaitWindowManager(int timeoutMs) {
    const Window root = DefaultRootWindow(display_);
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    if (probe_ == 0) {
        probe_ = XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(display_, probe_, PropertyChangeMask);
    }
    // Only the answer to this request counts.
    XSync(display_, False);
    // Drains PropertyNotify events left from an earlier call, after XSync has brought in
    // everything already sent.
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

// The arguments are pasted unquoted into a shell line, so callers may use shell syntax such as a
// trailing & or redirections. Output is discarded, and a shell that did not exit normally gives
// -1.
int DesktopSession::Tool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + name_ + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Null before the environment's SetUp and after its TearDown.
DesktopSession* g_Desktop = nullptr;

// One X server and window manager for the whole run, stopped at its end.
class DesktopEnvironment : public ::testing::Environment {
  public:
    // Constructed from the environment; a desktop that fails to come up still exists, so tests can
    // read its Problem and Installed.
    void SetUp() override { g_Desktop = new DesktopSession; }
    void TearDown() override {
        delete g_Desktop;
        g_Desktop = nullptr;
    }
};

// Registered during static initialisation; gtest takes ownership of the environment.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

DesktopSession* SharedDesktop() {
    return g_Desktop;
}

// GTEST_SKIP and FAIL return only from this function, so the caller checks IsSkipped or
// HasFatalFailure itself, as DesktopTest::SetUp does.
void RequireDesktop() {
    const DesktopSession* desktop = SharedDesktop();
    if (desktop && desktop->Ready()) return;
    if (desktop && !desktop->Installed()) {
        GTEST_SKIP() << "desktop tests skipped: " << desktop->Problem();
    }
    FAIL() << "the desktop did not come up: " << (desktop ? desktop->Problem() : "no desktop");
}

bool WaitUntil(const std::function<bool()>& holds, int timeoutMs) {
    if (::testing::Test::HasFatalFailure()) return holds();
    return Eventually(holds, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
}

}  // namespace vosk::test
