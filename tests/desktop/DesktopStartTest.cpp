// A desktop that does not come up is a failure of the desktop tests that need it, with its cause,
// wherever Xvfb and the window manager are installed; only a machine without them skips them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/desktop/DesktopSession.h"

namespace vosk::test {
namespace {

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// This test program again, running one desktop test with the environment's words before it.
ChildRun RunThisProgram(const std::string& environment, const std::string& filter) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string command = environment + " '" +
                                std::string(self, static_cast<size_t>(length)) +
                                "' --gtest_filter=" + filter + " 2>&1";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        run.output.append(chunk, got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A window manager that never manages the screen, and one that ends at once: the desktop test
// started on such a desktop fails within the time its start may take, and says why.
TEST(DesktopStartTest, ADesktopThatDoesNotComeUpFailsTheTestWithItsCause) {
    if (SharedDesktop() && !SharedDesktop()->Installed())
        GTEST_SKIP() << "nothing to start here: " << SharedDesktop()->Problem();
    const struct {
        const char* manager;
        const char* cause;
    } cases[] = {
        {"sleep 600", "the window manager (sleep 600) did not manage the screen within 2 s"},
        {"false", "the window manager (false) ended (exit status 1) before it managed the screen"},
    };
    const std::string test = "DesktopTest.CloseButtonAsksInsideTheGamePicture";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manager);
        const ChildRun run = RunThisProgram(std::string("VOSK_DESKTOP_WINDOW_MANAGER='") +
                                                c.manager + "' VOSK_DESKTOP_START_SECONDS=2",
                                            test);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(std::string("the desktop did not come up: ") + c.cause),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("[  FAILED  ] " + test), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace vosk::test
