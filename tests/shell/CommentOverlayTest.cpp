#include "shell/CommentOverlay.h"

#include <gtest/gtest.h>

#include "graphics/pictures/ImageSurface.h"
#include "platform/VirtualKeys.h"
#include "shell/CommentPrompt.h"
#include "shell/OverlayPainter.h"

namespace vosk {
namespace {

void Type(CommentOverlay& field, const std::vector<u32>& points) {
    for (const u32 p : points) field.OnText(p);
}

TEST(CommentOverlayTest, TypingStaysWithinTheCommentField) {
    OverlayPainter painter;
    struct Case {
        const char* name;
        std::string offered;
        std::vector<u32> typed;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "", {'h', 'i'}, "hi"},
        {"after the offered text", "at ", {'s', 'e', 'a'}, "at sea"},
        {"control characters refused", "", {'a', 0x09, 0x7F, 'b'}, "ab"},
        {"no cp932 form refused", "", {'a', 0x1F600, 0xD55C, 'b'}, "ab"},
        {"double-byte characters count twice",
         std::string(34, 'x'),
         {0x3042, 'y'},
         std::string(34, 'x') + "\xE3\x81\x82"},
        {"a half character never fits",
         std::string(35, 'x'),
         {0x3042, 'z'},
         std::string(35, 'x') + "z"},
        {"an offered text past the limit is cut", std::string(40, 'o'), {}, std::string(36, 'o')},
    };
    for (const Case& c : cases) {
        CommentOverlay field(c.offered, painter);
        Type(field, c.typed);
        EXPECT_EQ(field.Text(), c.text) << c.name;
        EXPECT_FALSE(field.IsDone()) << c.name;
    }
}

TEST(CommentOverlayTest, BackspaceEnterEscapeAndTheButtons) {
    OverlayPainter painter;
    CommentOverlay edited("ab\xE3\x81\x82", painter);
    edited.OnKey(kVkBack);
    EXPECT_EQ(edited.Text(), "ab") << "one character, however many bytes";
    edited.OnKey(kVkReturn);
    EXPECT_TRUE(edited.IsDone());
    EXPECT_TRUE(edited.Accepted());

    CommentOverlay escaped("x", painter);
    escaped.OnKey(kVkEscape);
    EXPECT_TRUE(escaped.IsDone());
    EXPECT_FALSE(escaped.Accepted());

    for (const bool ok : {true, false}) {
        CommentOverlay clicked("x", painter);
        const Rect r = ok ? clicked.OkButton() : clicked.CancelButton();
        clicked.OnMouseButton(r.left + 3, r.top + 3, 1, true);
        EXPECT_FALSE(clicked.IsDone()) << "the release chooses";
        clicked.OnMouseButton(r.left + 3, r.top + 3, 1, false);
        EXPECT_TRUE(clicked.IsDone());
        EXPECT_EQ(clicked.Accepted(), ok);
    }
}

TEST(CommentOverlayTest, DrawsTheFieldWithItsTextAndCaretOverADimmedGame) {
    OverlayPainter painter;
    CommentOverlay field("Quay", painter);
    ImageSurface target;
    OverlayPainter::Clear(target);
    field.Draw(target);
    EXPECT_EQ(target.GetPixel(5, 5) >> 24, 0x60u) << "the game shows dimmed around the box";
    EXPECT_EQ(target.GetPixel(field.OkButton().left, field.OkButton().top), OverlayColours::kText)
        << "OK is the default button";
    // The typed text is drawn in the field: some pixels there carry the text colour.
    size_t inked = 0;
    for (i32 y = 300; y < 330; ++y)
        for (i32 x = 336; x < 420; ++x) inked += target.GetPixel(x, y) == OverlayColours::kText;
    EXPECT_GT(inked, 20u);
}

TEST(CommentPromptTest, HandlerThenPresenterThenTheOfferedText) {
    EXPECT_EQ(AskComment("kept"), "kept");
    SetCommentPresenter([](const std::string&) { return CommentReply{true, true, "drawn"}; });
    EXPECT_EQ(AskComment("kept"), "drawn");
    SetCommentHandler([](const std::string&) { return CommentReply{}; });
    EXPECT_EQ(AskComment("kept"), "drawn") << "an unanswered handler passes it on";
    SetCommentHandler([](const std::string&) { return CommentReply{true, false, ""}; });
    EXPECT_EQ(AskComment("kept"), std::nullopt) << "cancelled";
    SetCommentHandler({});
    SetCommentPresenter({});
}

}  // namespace
}  // namespace vosk
