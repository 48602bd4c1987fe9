/*
 * Checks a group of small helpers. TestFileWritable probes a path by writing a four-byte file and
 * keeping it. LerpInt and LerpDouble interpolate between two values. LoadStringText looks up
 * string-table texts by id. ShowStringTableMessage shows such a text under the title text as
 * caption. With no display, the message goes to standard error and the call returns a default
 * answer. An installed handler receives the request and supplies the answer instead.
 */
#include "core/OsUtilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

TEST(OsUtilitiesTest, TestFileWritableWritesFourBytes) {
    test::TempDir dir;
    // 0 means the file could be created. The file stays afterwards and holds exactly the bytes
    // "test".
    EXPECT_EQ(TestFileWritable((dir / "test.tst").c_str()), 0);
    const auto bytes = dir.Read("test.tst");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "test");
}

TEST(OsUtilitiesTest, TestFileWritableFailsWithoutAFolder) {
    test::TempDir dir;
    // A missing parent folder, an empty path and a null pointer all give -1.
    EXPECT_EQ(TestFileWritable((dir / "missing/test.tst").c_str()), -1);
    EXPECT_EQ(TestFileWritable(""), -1);
    EXPECT_EQ(TestFileWritable(nullptr), -1);
    // A file system that refuses new files even to the superuser.
    EXPECT_EQ(TestFileWritable("/proc/vosk-write-test.tst"), -1);
    // A refused write leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists("/proc/vosk-write-test.tst"));
}

TEST(OsUtilitiesTest, TestFileWritableFailsInAReadOnlyFolder) {
    // The superuser ignores mode bits, so the read-only folder would not refuse the write.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    test::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(TestFileWritable((dir / "test.tst").c_str()), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "test.tst"));
    // Gives write permission back, since entries cannot be removed from a 0555 folder when the
    // temporary folder is cleaned up.
    chmod(dir.path().c_str(), 0755);
}

TEST(OsUtilitiesTest, LerpInt) {
    struct Case {
        int a, b;
        double t;
        int expected;
    };
    // The cases show that LerpInt computes b + (a - b) * t, truncates toward zero and clamps to
    // int. For example, {0, 100, 0.25}: 100 + (0 - 100) * 0.25 = 75, and {10, 0, 0.25}: 0 + 10 *
    // 0.25 = 2.5, which becomes 2. With {INT_MAX, INT_MIN, 2.0} the result is far above INT_MAX,
    // so it clamps there.
    const Case cases[] = {
        {10, 0, 0.25, 2},    // 2.5 toward zero
        {-10, 0, 0.25, -2},  // -2.5 toward zero
        {7, 7, 123.0, 7},
        {0, 100, 0.25, 75},
        {100, 0, 1.0, 100},
        {100, 0, 0.0, 0},
        {INT_MAX, INT_MIN, 2.0, INT_MAX},  // out of range: clamped
        {INT_MIN, INT_MAX, 2.0, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LerpInt(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    }
    // LerpDouble goes from its first argument toward its second: 0 + (10 - 0) * 0.25 = 2.5.
    EXPECT_DOUBLE_EQ(LerpDouble(0.0, 10.0, 0.25), 2.5);
    EXPECT_DOUBLE_EQ(LerpDouble(3.0, 3.0, 9.0), 3.0);
}

TEST(OsUtilitiesTest, StringTableTexts) {
    struct Case {
        u32 id;
        const char* text;
    };
    const Case cases[] = {
        {110, "Some file does not installed properly."},
        {111, "vosk(en) orvane,Tessarowen"},
        {112,
         "vosk requires a screen resolution of at least 1024x640 and therefore may not run "
         "correctly at your current resolution. Start vosk* anyway?"},
        {113, "DirectDraw initialize failed."},
        {114, "Are you sure you want to exit?"},
        {116, "You are about to overwrite a previously saved game in this slot. Proceed?"},
        {117, "Are you sure you want to return to the main menu?"},
        {118, "save directory creation failed. program will exit."},
        {120, "An instance of vosk* is already running."},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(LoadStringText(c.id, text)) << c.id;
        EXPECT_EQ(text, c.text);
    }
    // The one-argument overload returns the text itself; id 103 has a nonempty entry.
    EXPECT_FALSE(LoadStringText(103).empty());
    std::string text = "stale";
    // An unknown id returns false and clears the output, so "stale" does not survive.
    EXPECT_FALSE(LoadStringText(999, text));
    EXPECT_EQ(text, "");
}

TEST(OsUtilitiesTest, StringTableQuestionTakesTheDefaultWithoutADisplay) {
    test::ScopedEnv env;
    // The SDL dummy video driver provides no display, so the message cannot be shown as a box.
    env.Set("SDL_VIDEODRIVER", "dummy");
    testing::internal::CaptureStderr();
    // With no display and these flags, the answer is kIdNo, and the caption and text are written
    // to standard error as "caption: text".
    EXPECT_EQ(ShowStringTableMessage(kStrConfirmExit, 0x124), kIdNo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              LoadStringText(kStrTitle) + ": Are you sure you want to exit?\n");

    MessageBoxRequest seen;
    // An installed handler takes over: it receives the caption, the text and the flags unchanged,
    // and its return value becomes the result.
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        seen = r;
        return kIdYes;
    });
    EXPECT_EQ(ShowStringTableMessage(kStrConfirmReturnToMenu, 0x124), kIdYes);
    // An empty handler restores the default behaviour, so later tests are not routed through this
    // lambda.
    SetMessageBoxHandler({});
    EXPECT_EQ(seen.caption, LoadStringText(kStrTitle));
    EXPECT_EQ(seen.text, "Are you sure you want to return to the main menu?");
    EXPECT_EQ(seen.flags, 0x124u);
}

}  // namespace
}  // namespace vosk
