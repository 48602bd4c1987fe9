/*
 * Exercises the debug logging module through hooks the fixture swaps in. WriteDebugLog formats a
 * printf-style line and sends it both to a replaceable output callback and to a log file whose
 * path is redirected into a temporary folder. DebugPrintf reaches the callback only. The timing
 * helpers measure ticks from an injected counter and frequency between StartTiming and EndTiming.
 * The message-box helpers go through an injected handler, so no window appears.
 */
#include "core/DebugLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "core/MessageBox.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// Turns bytes read back from the temporary folder into a string, so EXPECT_EQ prints any
// difference as text.
std::string AsText(const std::vector<u8>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class DebugLogTest : public ::testing::Test {
  protected:
    // The hooks are process-wide, and these lambdas capture this, so TearDown must clear them
    // before the fixture is destroyed.
    void SetUp() override {
        SetDebugLogPath(dir_ / "log.txt");
        SetDebugOutput([this](const std::string& text) { output_.push_back(text); });
        // Returning kIdOk makes every box look confirmed without any window being shown.
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes_.push_back(request);
            return kIdOk;
        });
    }
    // Puts every hook back to its default so later tests do not call into a destroyed fixture:
    // empty callbacks, frequency 0 and a relative log path.
    void TearDown() override {
        SetDebugOutput({});
        SetMessageBoxHandler({});
        SetTimingSource({}, 0);
        SetDebugLogPath("log.txt");
    }

    test::TempDir dir_;
    std::vector<std::string> output_;
    std::vector<MessageBoxRequest> boxes_;
};

// The pre-written line must be gone after the first write, and the two following writes must
// append behind it. The output callback gets each formatted line separately.
TEST_F(DebugLogTest, FirstLineOfARunReplacesTheOldLogAndLaterLinesAppend) {
    dir_.Write("log.txt", "left from an earlier run\n");
    WriteDebugLog("UnlockRect() err\n");
    EXPECT_EQ(AsText(dir_.Read("log.txt")), "UnlockRect() err\n");
    WriteDebugLog("sync() err(%d)\n", 3);
    WriteDebugLog("CreateTexture(RT) failed.\n");
    EXPECT_EQ(AsText(dir_.Read("log.txt")),
              "UnlockRect() err\nsync() err(3)\nCreateTexture(RT) failed.\n");
    EXPECT_EQ(output_, (std::vector<std::string>{"UnlockRect() err\n", "sync() err(3)\n",
                                                 "CreateTexture(RT) failed.\n"}));
}

// The parent folders do not exist, so the file cannot open; the line must still reach the output
// callback.
TEST_F(DebugLogTest, UnopenableLogStillReachesTheDebugOutput) {
    SetDebugLogPath(dir_ / "missing/folder/log.txt");
    WriteDebugLog("mix err(%d)\n", 7);
    EXPECT_EQ(output_, std::vector<std::string>{"mix err(7)\n"});
}

TEST_F(DebugLogTest, DebugPrintfWritesOnlyTheDebugOutput) {
    DebugPrintf("CLayerManager::d3dMix() : BeginScene() failed.\n");
    EXPECT_EQ(output_,
              std::vector<std::string>{"CLayerManager::d3dMix() : BeginScene() failed.\n"});
    EXPECT_TRUE(dir_.Read("log.txt").empty());
}

// 3000 'x' plus a newline exceed kDebugTextLimit, and both the callback and the file get exactly
// kDebugTextLimit bytes. So the cut drops the trailing newline as well.
TEST_F(DebugLogTest, LongTextIsCut) {
    const std::string longText(3000, 'x');
    WriteDebugLog("%s\n", longText.c_str());
    ASSERT_EQ(output_.size(), 1u);
    EXPECT_EQ(output_[0], std::string(kDebugTextLimit, 'x'));
    EXPECT_EQ(dir_.Read("log.txt").size(), kDebugTextLimit);
}

// Four threads each write 200 lines of fixed length 20, since t is one digit and %03d pads i. Any
// interleaving inside a line would change a line's length or its "thread " start. 800 whole lines
// are expected.
TEST_F(DebugLogTest, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) WriteDebugLog("thread %d line %03d ok\n", t, i);
        });
    }
    for (auto& thread : threads) thread.join();
    const std::string text = AsText(dir_.Read("log.txt"));
    size_t lines = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.size(), std::string("thread 0 line 000 ok").size()) << line;
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

// At 1000000 ticks per second, 25000 ticks is 25 ms. Adding 1999 gives 26999 ticks, printed as 26,
// so the result is cut toward zero and EndTiming keeps the old start.
TEST_F(DebugLogTest, TimingLineFromAnInjectedCounter) {
    u64 now = 5000;
    SetTimingSource([&] { return now; }, 1000000);
    StartTiming();
    now += 25000;  // 25 ms at one tick per microsecond
    EndTiming("decode");
    EXPECT_EQ(output_, std::vector<std::string>{"decode : 25 msec\n"});

    now += 1999;
    EndTiming("again");  // measured from the same start
    EXPECT_EQ(output_.back(), "again : 26 msec\n");
}

// A frequency of 10 per second is under one tick per millisecond. 500 ticks must still print as 0
// msec instead of failing.
TEST_F(DebugLogTest, TimingWithATooSlowCounterDoesNotDivideByZero) {
    u64 now = 0;
    SetTimingSource([&] { return now; }, 10);
    StartTiming();
    now = 500;
    EndTiming("slow");
    EXPECT_EQ(output_.back(), "slow : 0 msec\n");
}

// One EndTimingBox call must yield two boxes with the same caption and text. The test pins their
// flag values exactly, and they differ between the first box and the second.
TEST_F(DebugLogTest, TimingBoxShowsTheLineTwiceTitledMsgbox) {
    u64 now = 0;
    SetTimingSource([&] { return now; }, 1000000);
    StartTiming();
    now = 3000;
    EndTimingBox("blit");
    ASSERT_EQ(boxes_.size(), 2u);
    for (const auto& box : boxes_) {
        EXPECT_EQ(box.caption, "msgbox");
        EXPECT_EQ(box.text, "blit : 3 msec\n");
    }
    EXPECT_EQ(boxes_[0].flags, 0x42040u);
    EXPECT_EQ(boxes_[1].flags, 0x42000u);
}

// Code 0 shows no box. ENOENT shows one box, and since its text comes from the platform's message,
// only that it is non-empty is checked.
TEST_F(DebugLogTest, SystemErrorBoxOnlyForAnError) {
    ShowWindowsError(0);
    EXPECT_TRUE(boxes_.empty());
    ShowWindowsError(ENOENT);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "WINDOWS ERROR");
    EXPECT_FALSE(boxes_[0].text.empty());
    EXPECT_EQ(boxes_[0].flags, 0u);
}

}  // namespace
}  // namespace vosk
