/*
 * Tests the message-box layer when there is no real window. Under a dummy video driver, or with no
 * display name set, ShowMessageBox answers with the box's default button and writes the caption
 * and text to stderr as UTF-8. An installed handler instead receives the whole request, and its
 * answer replaces the headless one. Before each test the fixture sets the driver and installs
 * ShowSystemMessageBox as the system box. Afterwards it clears both the handler and the system
 * box, so no test's hook reaches the next.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

namespace vosk {
namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    // The driver is set before anything asks for a display, so MessageBoxHasDisplay reports none
    // and the headless path is taken.
    void SetUp() override {
        env_.Set("SDL_VIDEODRIVER", "dummy");
        SetSystemMessageBox(ShowSystemMessageBox);
    }
    void TearDown() override {
        // Empty functions reset both hooks; a handler left installed would answer later tests'
        // boxes instead of the headless default.
        SetMessageBoxHandler({});
        SetSystemMessageBox({});
    }

    // Every environment change in these tests goes through env_.
    test::ScopedEnv env_;
};

TEST_F(MessageBoxTest, NoDisplayUnderTheDummyDriver) {
    EXPECT_FALSE(MessageBoxHasDisplay());
}

TEST_F(MessageBoxTest, NoDisplayWithoutADisplayName) {
    // With all three variables removed there is no display name of either kind, and that must also
    // count as headless.
    env_.Unset("SDL_VIDEODRIVER");
    env_.Unset("DISPLAY");
    env_.Unset("WAYLAND_DISPLAY");
    EXPECT_FALSE(MessageBoxHasDisplay());
}

struct DefaultCase {
    u32 flags;
    int answer;
};

TEST_F(MessageBoxTest, HeadlessBoxAnswersTheDefaultButton) {
    const DefaultCase cases[] = {
        {kMbOk, kIdOk},
        {kMbOk | kMbIconHand, kIdOk},
        {kMbOkCancel, kIdOk},
        {kMbOkCancel | kMbDefButton2, kIdCancel},
        {kMbOkCancel | kMbDefButton3, kIdOk},  // no third button: the first
        {kMbYesNo, kIdYes},
        {kMbYesNo | kMbIconQuestion | kMbDefButton2, kIdNo},  // 0x124, the exit question
        {kMbYesNoCancel | kMbDefButton3, kIdCancel},
        {kMbAbortRetryIgnore | kMbDefButton2, kIdRetry},
        {kMbRetryCancel, kIdRetry},
    };
    // Each case is checked twice: through ShowMessageBox, whose stderr line is captured and
    // discarded, and through MessageBoxDefaultAnswer directly, so the two must agree.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        // The flags are printed in hex on failure to tell the cases apart.
        EXPECT_EQ(ShowMessageBox("text", "caption", c.flags), c.answer) << std::hex << c.flags;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(MessageBoxDefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
    }
}

TEST_F(MessageBoxTest, HeadlessBoxWritesCaptionAndTextToStderrAsUtf8) {
    // "スクリプトエラー" in cp932, the caption of script errors.
    const std::string caption = "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x83\x47\x83\x89\x81\x5B";
    testing::internal::CaptureStderr();
    // The caption goes in as cp932 and must come out converted, followed by a colon, a space, the
    // text and a newline.
    ShowMessageBox("bad line 3", caption, kMbOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x97\xE3\x83\x88\xE3\x82\xA8\xE3\x83"
              "\xA9\xE3\x83\xBC: bad line 3\n");
}

TEST_F(MessageBoxTest, HandlerReceivesTheRequestAndAnswers) {
    MessageBoxRequest seen;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        seen = request;
        return kIdNo;
    });
    EXPECT_EQ(ShowMessageBox("Proceed?", "title", kMbYesNo), kIdNo);
    EXPECT_EQ(seen.text, "Proceed?");
    EXPECT_EQ(seen.caption, "title");
    EXPECT_EQ(seen.flags, static_cast<u32>(kMbYesNo));

    // With the handler cleared the same call falls back to the headless path. kMbYesNo carries no
    // default-button flag, so the first button, Yes, answers.
    SetMessageBoxHandler({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Proceed?", "title", kMbYesNo), kIdYes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "title: Proceed?\n");
}

}  // namespace
}  // namespace vosk
