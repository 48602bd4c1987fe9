// What the demo costs while a page waits, and how soon a click on a waiting line shows the next
// text, on the tests' desktop: the figures are printed for the log and never asserted (they
// belong to the machine). The program's processor time is read from /proc (user + system) over
// a stretch of wall time; a click goes in through XTEST and the text area of the screen is read
// back until its first pixel changes.
//
// VOSK_FRAME_COST_FULL=1 measures at length: the title, the quay's waiting line in its window,
// maximised and headless, the snow page, and every page turn from the first line to the snow
// page. VOSK_FRAME_COST_PROGRAM names another build's program to measure in the same way, and
// VOSK_FRAME_COST_SHOTS a folder for held-clock pictures of the quay (window and maximised) and
// the snow page; pictures already there are compared with the new ones first.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/PngWriter.h"
#include "tests/desktop/DesktopSession.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;
// The message window's text lines (mode 10), left of its buttons.
constexpr int kTextLeft = 20, kTextTop = 455, kTextRight = 690, kTextBottom = 600;
// Changed pixels that count as the text changing: more than the click-wait mark has (it goes
// at the click, before the next text comes), far fewer than the glyphs of a line that goes.
constexpr size_t kTextChange = 400;
// How far around a pixel that moves by itself the screen is not watched, and for how long
// (milliseconds) the page is watched for such pixels before the click.
constexpr int kMargin = 6;
constexpr int kWatchMs = 1500;
// How far apart two colours are for the pixel to count as changed (the sum over the channels):
// a glyph drawn or cleared changes its pixels by much more than a figure or a lamp moving behind
// the translucent message window does.
constexpr int kStrongChange = 160;
// Milliseconds a pixel must stay changed to count as text, not something passing.
constexpr double kStaysChanged = 120;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Full() {
    return !Setting("VOSK_FRAME_COST_FULL").empty();
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// User + system time of the process in clock ticks; 0 when it cannot be read.
unsigned long long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the name: state (3), then fields 4..13, utime (14) and stime (15).
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) system = std::stoull(field);
    }
    return user + system;
}

// The share of one core the process used over the next `seconds`, in percent.
double CpuPercent(pid_t pid, double seconds) {
    const unsigned long long before = CpuTicks(pid);
    const auto start = Clock::now();
    Pause(static_cast<int>(seconds * 1000));
    const unsigned long long used = CpuTicks(pid) - before;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
}

bool Differs(u32 a, u32 b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum >= kStrongChange;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Report(const std::string& what, double value, const char* unit) {
    std::printf("[ frame cost ] %-52s %7.1f %s\n", what.c_str(), value, unit);
    std::fflush(stdout);
}

// One page turn of the demo: the line waiting, where it is clicked, and what the automation
// waits for afterwards before the next turn.
// `statements`: how many the demo runs from the click to the next line, that line's ".message"
// included (each takes a frame); 0 where the turn waits for something else (a timer, the choice).
struct Turn {
    std::string from;
    int x, y;
    std::string thenWait;
    int statements;
};

// From the first line to the snow page (line 200). After a turn the automation lets a second of
// game time go by, so the test's click has been taken and the next line (typed at once) stands
// whole, and then waits for it without a click of its own: only the test's clicks turn pages,
// one each. The last turn reads to the snow page by its number, so the page measured there is
// line 200 or none.
std::vector<Turn> TurnsToTheSnow() {
    const std::string next = "ticks 100\nwaitclick";
    std::vector<Turn> turns = {{"1", 500, 300, next, 4},
                               {"2", 500, 300, next, 9},
                               {"5", 500, 300, next, 0},
                               {"3", 500, 300, next, 5},
                               {"4", 500, 300, "ticks 150", 0},
                               {"choice", 512, kStayBarY, next, 2},
                               {"30", 500, 300, next, 7}};
    for (const char* line : {"40", "41", "42", "43", "44", "45", "46", "47", "48"})
        turns.push_back({line, 500, 300, next, std::string(line) == "43" ? 2 : 1});
    turns.push_back({"49", 500, 300, "ticks 100\nreadto 200", 4});
    return turns;
}

class FrameCostTest;
std::string HeadlessScript(const FrameCostTest& t, const std::string& shots);

class FrameCostTest : public ::testing::Test {
  public:
    std::string Flag(const std::string& name) const { return game / ("flag-" + name); }
    // An automation line that holds the script until the test raises the flag.
    std::string WaitFor(const std::string& name) const { return "waitfile " + Flag(name) + "\n"; }
    std::string Raise(const std::string& name) const { return "touch " + Flag(name) + "\n"; }
    // The script's part that holds the clock for the test's pictures and lets it run again.
    std::string HeldPicture(const std::string& name) const {
        return WaitFor(name + "-hold") + "clock hold\nticks 50\nwait 10\n" + Raise(name + "-held") +
               WaitFor(name + "-run") + "clock run\n";
    }

  protected:
    void SetUp() override {
        ASSERT_FALSE(game.Path().empty());
        if (!game.CopyDemoGame()) GTEST_SKIP() << "the demo game is not built";
        const std::string other = Setting("VOSK_FRAME_COST_PROGRAM");
        if (!other.empty()) {
            game.Remove("vosk");
            std::filesystem::copy_file(other, game / "vosk");
        }
        shots_ = Setting("VOSK_FRAME_COST_SHOTS");
        seconds_ = Full() ? 15.0 : 4.0;
    }

    void Touch(const std::string& name) const { std::ofstream(Flag(name)).flush(); }
    bool Await(ProgramRun& run, const std::string& name) const {
        const bool raised = run.WaitForFile(Flag(name));
        EXPECT_TRUE(raised) << "the program did not reach " << name;
        return raised;
    }

    // The client area as a picture, kept in the shots folder and compared with the one there.
    void Picture(unsigned long window, const std::string& name) {
        if (shots_.empty()) return;
        const ClientArea c = desktop_->Client(window);
        const std::vector<u32> pixels = desktop_->Grab(c.x, c.y, c.width, c.height);
        ImageSurface picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, 32));
        for (int y = 0; y < c.height; ++y) {
            auto* row = reinterpret_cast<u32*>(picture.PixelAddress(0, y));
            for (int x = 0; x < c.width; ++x)
                row[x] = 0xFF000000u | pixels[static_cast<size_t>(y) * c.width + x];
        }
        const std::string path = shots_ + "/" + name + ".png";
        ImageSurface earlier;
        if (LoadPng(&earlier, path)) {
            size_t differing = 0;
            const bool sameSize = earlier.GetWidth() == c.width && earlier.GetHeight() == c.height;
            for (int y = 0; sameSize && y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x)
                    differing += (earlier.GetPixel(x, y) & 0xFFFFFFu) != (picture.GetPixel(x, y) & 0xFFFFFFu);
            }
            std::printf("[ frame cost ] picture %s: %s, %zu of %d pixels differ from the earlier one\n",
                        name.c_str(), sameSize ? "same size" : "other size", differing,
                        c.width * c.height);
            EXPECT_TRUE(SaveSurfacePng(&picture, shots_ + "/" + name + "-new.png"));
        } else {
            EXPECT_TRUE(SaveSurfacePng(&picture, path));
        }
    }

    void HoldAndPicture(ProgramRun& run, unsigned long window, const std::string& name) {
        Touch(name + "-hold");
        if (!Await(run, name + "-held")) return;
        Pause(300);
        Picture(window, name);
    }

    // Milliseconds from a click at the game point to the first change of the text; negative when
    // nothing changed within two seconds. Only a strong change counts (a glyph drawn or cleared,
    // not a figure or a lamp moving faintly behind the translucent window); what changes so by
    // itself (the click-wait mark) is watched for a while first and left out, a few pixels
    // around it too; and a pixel counts from when it changed only once it has stayed changed
    // for a while, as text that appears or goes does.
    double ClickToText(unsigned long window, int gx, int gy) {
        const ClientArea c = desktop_->Client(window);
        const auto sx = [&](int x) { return c.x + x * c.width / kPictureWidth; };
        const auto sy = [&](int y) { return c.y + y * c.height / kPictureHeight; };
        const int x = sx(kTextLeft), y = sy(kTextTop);
        const int w = sx(kTextRight) - x, h = sy(kTextBottom) - y;
        desktop_->MovePointer(sx(gx), sy(gy));
        std::vector<u32> before = desktop_->Grab(x, y, w, h);
        const std::vector<bool> moving = Moving(x, y, w, h, &before);
        const auto start = Clock::now();
        desktop_->ClickLeft();
        // When each pixel last began to differ from the picture before the click; -1 while it does not.
        std::vector<double> since(before.size(), -1);
        for (;;) {
            const std::vector<u32> now = desktop_->Grab(x, y, w, h);
            const double at = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::vector<double> starts;
            for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
                if (!Differs(now[i], before[i]) || moving[i]) {
                    since[i] = -1;
                    continue;
                }
                if (since[i] < 0) since[i] = at;
                if (at - since[i] >= kStaysChanged) starts.push_back(since[i]);
            }
            if (starts.size() >= kTextChange) {
                std::nth_element(starts.begin(), starts.begin() + (kTextChange - 1), starts.end());
                return starts[kTextChange - 1];
            }
            if (at > 2000 + kStaysChanged) return -1;
        }
    }

    // The pixels of the area that change by themselves while the page waits, with a margin;
    // `latest` is left as the last picture seen.
    std::vector<bool> Moving(int x, int y, int w, int h, std::vector<u32>* latest) {
        const std::vector<u32> first = *latest;
        std::vector<bool> moving(first.size(), false);
        const auto watched = Clock::now();
        while (Clock::now() - watched < std::chrono::milliseconds(kWatchMs)) {
            Pause(20);
            const std::vector<u32> now = desktop_->Grab(x, y, w, h);
            for (size_t i = 0; i < now.size() && i < first.size(); ++i) {
                if (!Differs(now[i], first[i]) && !Differs(now[i], (*latest)[i])) continue;
                const int px = static_cast<int>(i % w), py = static_cast<int>(i / w);
                for (int my = std::max(py - kMargin, 0); my < std::min(py + kMargin + 1, h); ++my) {
                    for (int mx = std::max(px - kMargin, 0); mx < std::min(px + kMargin + 1, w); ++mx)
                        moving[static_cast<size_t>(my) * w + mx] = true;
                }
            }
            *latest = now;
        }
        return moving;
    }

    // The quay's second line waiting: in the 1024x640 window and (fully) maximised on the
    // 1366x768 desktop, with held-clock pictures of both.
    void QuayFigures(ProgramRun& run, unsigned long window, bool full) {
        if (!Await(run, "quay")) return;
        Report("quay, line 2 waiting, 1024x640 window", CpuPercent(run.Pid(), seconds_),
               "% of a core");
        if (full) {
            HoldAndPicture(run, window, "quay");
            Touch("quay-run");
            desktop_->Tool("wmctrl -i -r " + std::to_string(window) +
                           " -b add,maximized_vert,maximized_horz");
            const ClientArea c = desktop_->WaitForSize(window, DesktopSession::kScreenWidth, 0, 3000);
            Pause(500);
            Report("quay, line 2 waiting, maximised " + std::to_string(c.width) + "x" +
                       std::to_string(c.height),
                   CpuPercent(run.Pid(), seconds_), "% of a core");
            Picture(window, "quay-maximised");
            desktop_->Tool("wmctrl -i -r " + std::to_string(window) +
                           " -b remove,maximized_vert,maximized_horz");
            desktop_->WaitForSize(window, kPictureWidth, kPictureHeight);
        }
        Touch("quay-done");
    }

    // The same pages without a display (SDL's dummy video driver).
    void HeadlessFigures() {
        ProgramRun run(game, HeadlessScript(*this, shots_), "headless");
        for (const char* page : {"title", "quay", "snow"}) {
            const std::string name = std::string("h-") + page;
            if (!Await(run, name)) break;
            Report(std::string("headless, ") + page, CpuPercent(run.Pid(), seconds_), "% of a core");
            Touch(name + "-done");
        }
        const RunResult result = run.Wait();
        EXPECT_EQ(result.exitCode, 0) << result.errors;
    }

    GameFolder game;
    DesktopSession* desktop_ = nullptr;
    std::string shots_;
    double seconds_ = 4;
};

// The automation of the desktop run: the title, New game, the turns (each raising "turn-N" once
// its line waits and going on at "turned-N"), the quay's second line and the snow page held for
// the test's figures, then Yes to the close button.
std::string DesktopScript(const FrameCostTest& t, const std::vector<Turn>& turns, bool full) {
    std::string script = "timeout " + std::to_string(full ? 500 : 90) +
                         "\nwaitscene SceneMainMenu\nwait 30\n" + t.Raise("title") +
                         t.WaitFor("start") + "click 900 114\nwaitscene SceneGame\nwaitclick\nwait 30\n";
    for (size_t i = 0; i < turns.size(); ++i) {
        const std::string n = std::to_string(i);
        script += t.Raise("turn-" + n) + t.WaitFor("turned-" + n) +
                  turns[i].thenWait + "\nwait 30\n";
        const std::string from = turns[i].from;
        if (from == "1" || (full && from == "49")) {
            const std::string page = from == "1" ? "quay" : "snow";
            script += t.Raise(page) + (full ? t.HeldPicture(page) : "") + t.WaitFor(page + "-done");
        }
    }
    return script + "answer yes\nclose\n";
}

// The headless run: the title, the quay's second line and the snow page, each held for the test's
// figure, with a shot of the composed picture (clock held) on the quay and the snow page.
std::string HeadlessScript(const FrameCostTest& t, const std::string& shots) {
    const auto page = [&](const std::string& name) {
        std::string s = "wait 30\n" + t.Raise("h-" + name) + t.WaitFor("h-" + name + "-done");
        if (!shots.empty()) {
            // The first run's shot keeps the plain name; a later run's goes beside it.
            const std::string plain = shots + "/composed-" + name;
            const bool earlier = std::filesystem::exists(plain + ".png");
            s += "clock hold\nticks 50\nwait 10\nshot " + plain + (earlier ? "-new" : "") +
                 ".png\nclock run\n";
        }
        return s;
    };
    return "timeout 400\nwaitscene SceneMainMenu\n" + page("title") +
           "click 900 114\nwaitscene SceneGame\nreadto 2\n" + page("quay") + "readto 4\nclick 500 300\nwait 60\nclick 512 " +
           std::to_string(kStayBarY) + "\nwait 200\nreadto 200\n" + page("snow") + "answer yes\nclose\n";
}

TEST_F(FrameCostTest, WaitingPageCostAndClickToText) {
    RequireDesktop();
    if (IsSkipped() || HasFatalFailure()) return;
    desktop_ = SharedDesktop();
    const bool full = Full();
    std::vector<Turn> turns = TurnsToTheSnow();
    if (!full) turns.resize(4);  // lines 1, 2, 5 and 3 turned: to the choice

    ProgramRun run(game, DesktopScript(*this, turns, full), "cost", desktop_->Name());
    const unsigned long window = desktop_->WaitForWindow(run.Pid());
    ASSERT_NE(window, 0u) << "no window appeared";
    ASSERT_TRUE(Await(run, "title"));
    desktop_->Tool("xdotool windowactivate --sync " + std::to_string(window));
    desktop_->MovePointer(0, 0);
    Pause(500);
    if (full) Report("idle title, 1024x640 window", CpuPercent(run.Pid(), seconds_), "% of a core");
    Touch("start");

    std::vector<double> ordinary;
    for (size_t i = 0; i < turns.size(); ++i) {
        const std::string n = std::to_string(i);
        if (!Await(run, "turn-" + n)) break;
        Pause(200);
        const double ms = ClickToText(window, turns[i].x, turns[i].y);
        Report("click to text, from line " + turns[i].from + " (" +
                   std::to_string(turns[i].statements) + " statements)", ms, "ms");
        const std::string from = turns[i].from;
        // An ordinary page: its line comes at most one statement after the click's.
        if (turns[i].statements > 0 && turns[i].statements <= 2) ordinary.push_back(ms);
        Touch("turned-" + n);
        if (from == "1") QuayFigures(run, window, full);
        if (full && from == "49") {
            if (!Await(run, "snow")) break;
            Report("snow page, 1024x640 window", CpuPercent(run.Pid(), seconds_), "% of a core");
            HoldAndPicture(run, window, "snow");
            Touch("snow-run");
            Touch("snow-done");
        }
    }
    if (!ordinary.empty())
        Report("click to text, median of the ordinary pages", Median(ordinary), "ms");
    const RunResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    if (full) HeadlessFigures();
}

}  // namespace
}  // namespace vosk::test
