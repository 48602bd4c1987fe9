/*
 * Tests the comment field's editing rules, its drawing over the game, its notices for refused
 * characters and the order in which a comment request is answered. Each case builds a fresh
 * CommentOverlay on one shared OverlayPainter, feeds it code points, keys or mouse clicks, then
 * reads back its text, state or pixels. The field keeps at most 36 bytes in cp932 form, so the
 * double-byte and limit cases are built around 34, 35 and 36 single bytes.
 */
#include "shell/CommentOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/pictures/ImageSurface.h"
#include "platform/VirtualKeys.h"
#include "shell/CommentPrompt.h"
#include "shell/OverlayPainter.h"

namespace vosk {
namespace {

// Sends each code point through OnText in order, as typing would.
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
    // Worked limit: 34 bytes plus one double-byte character is 36 and fits, so 'y' is refused.
    // With 35 bytes the double-byte character would make 37 and is refused whole, yet the one-byte
    // 'z' still fits at 36.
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
        {"an offered text past the limit is kept whole, typing stops",
         std::string(40, 'o'),
         {'p'},
         std::string(40, 'o')},
        {"control characters of the offered text dropped", "a\tb", {}, "ab"},
    };
    for (const Case& c : cases) {
        CommentOverlay field(c.offered, painter);
        Type(field, c.typed);
        EXPECT_EQ(field.Text(), c.text) << c.name;
        // Typing alone never finishes the field; only Enter, Escape or a button does.
        EXPECT_FALSE(field.IsDone()) << c.name;
    }
}

TEST(CommentOverlayTest, BackspaceEnterEscapeAndTheButtons) {
    OverlayPainter painter;
    // Backspace removes the last whole character, so the multi-byte one goes in one press.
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

    // A press on a button does not finish the field; only the release over the same button
    // decides, so both calls are needed in order.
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
    // The top byte is read as alpha: 0x60 means the cleared game surface is left partly covered,
    // not blanked.
    EXPECT_EQ(target.GetPixel(5, 5) >> 24, 0x60u) << "the game shows dimmed around the box";
    EXPECT_EQ(target.GetPixel(field.OkButton().left, field.OkButton().top), OverlayColours::kText)
        << "OK is the default button";
    // The typed text is drawn in the field: some pixels there carry the text colour.
    size_t inked = 0;
    // The rectangle is where this test expects the field's text to sit; more than 20 pixels in the
    // text colour means the word was drawn.
    for (i32 y = 300; y < 330; ++y)
        for (i32 x = 336; x < 420; ++x) inked += target.GetPixel(x, y) == OverlayColours::kText;
    EXPECT_GT(inked, 20u);

    // A comment wider than the field (36 typed "#", each widened to a full-width one) shows its
    // end, inside the field's edge.
    std::string widened;
    for (int i = 0; i < 36; ++i) widened += "\xEF\xBC\x83";
    CommentOverlay wide(widened, painter);
    OverlayPainter::Clear(target);
    wide.Draw(target);
    size_t past = 0;
    for (i32 y = 300; y < 330; ++y)
        for (i32 x = 694; x < 1024; ++x) past += target.GetPixel(x, y) == OverlayColours::kText;
    EXPECT_EQ(past, 0u);
}

// A refused character is never dropped without a sign: the field says why until the next edit
// goes through, and counts the bytes the save keeps.
TEST(CommentOverlayTest, ARefusedCharacterAndAFullFieldAreShown) {
    OverlayPainter painter;
    using Notice = CommentOverlay::Notice;
    struct Case {
        const char* name;
        std::string offered;
        std::vector<u32> typed;
        Notice notice;
        size_t bytes;
    };
    // StoredBytes counts cp932 bytes: 'a' is 1 and the double-byte character 2, giving 3. A
    // refused character adds nothing, and the next accepted edit clears the notice.
    const Case cases[] = {
        {"accepted", "", {'a', 0x3042}, Notice::kNone, 3},
        {"no cp932 form", "ab", {0x1F600}, Notice::kCannotStore, 2},
        {"an edit after it clears the sign", "ab", {0x1F600, 'c'}, Notice::kNone, 3},
        {"past the limit", std::string(36, 'x'), {'y'}, Notice::kFull, 36},
        {"a double-byte character past the limit", std::string(35, 'x'), {0x3042}, Notice::kFull,
         35},
    };
    for (const Case& c : cases) {
        CommentOverlay field(c.offered, painter);
        Type(field, c.typed);
        EXPECT_EQ(field.GetNotice(), c.notice) << c.name;
        EXPECT_EQ(field.StoredBytes(), c.bytes) << c.name;
    }
    CommentOverlay full(std::string(36, 'x'), painter);
    full.OnText('y');
    full.OnKey(kVkBack);
    EXPECT_EQ(full.GetNotice(), Notice::kNone) << "Backspace clears it";

    // Drawn: the line under the field carries the notice only while there is one.
    const auto inkUnderTheField = [&](CommentOverlay& field) {
        ImageSurface target;
        OverlayPainter::Clear(target);
        field.Draw(target);
        size_t inked = 0;
        for (i32 y = 332; y < 366; ++y)
            for (i32 x = 330; x < 694; ++x) inked += ((target.GetPixel(x, y) >> 16) & 0xFF) > 0xC0;
        return inked;
    };
    CommentOverlay refused("ab", painter);
    const size_t before = inkUnderTheField(refused);
    refused.OnText(0x1F600);
    EXPECT_GT(inkUnderTheField(refused), before + 50);
}

// Full-width characters come from a face that has them: two different ones draw differently
// (a face without them would draw the same box twice), each as one wide character.
TEST(CommentOverlayTest, FullWidthCharactersAreDrawnFromAFaceThatHasThem) {
    OverlayPainter painter;
    // Draws one cp932 string in white and collects the alpha of a 60 by 50 corner, so two strings
    // can be compared pixel for pixel.
    const auto draw = [&](const std::string& cp932) {
        ImageSurface target;
        OverlayPainter::Clear(target);
        painter.Text(target, 10, 10, cp932, 0xFFFFFFFFu);
        std::vector<u32> ink;
        for (i32 y = 0; y < 50; ++y)
            for (i32 x = 0; x < 60; ++x) ink.push_back(target.GetPixel(x, y) >> 24);
        return ink;
    };
    const std::string a = "\x82\xA0", i = "\x82\xA2";  // あ, い
    const std::vector<u32> inkA = draw(a), inkI = draw(i);
    EXPECT_NE(inkA, inkI);
    EXPECT_GT(std::count_if(inkA.begin(), inkA.end(), [](u32 v) { return v > 0; }), 20);
    // A wide character must be at least three quarters of a line tall in width; ASCII must measure
    // the same as its UTF-8 form.
    EXPECT_GE(painter.TextWidth(a), painter.LineHeight() * 3 / 4) << "one wide character";
    EXPECT_EQ(painter.TextWidth("ab"), painter.TextWidthUtf8("ab")) << "ASCII as before";
}

// In CommentReply the first flag marks the reply as given and the second as accepted, as these
// cases show. An ungiven handler reply falls through to the presenter, and with neither set the
// offered text is returned.
TEST(CommentPromptTest, HandlerThenPresenterThenTheOfferedText) {
    EXPECT_EQ(AskComment("kept"), "kept");
    SetCommentPresenter([](const std::string&) { return CommentReply{true, true, "drawn"}; });
    EXPECT_EQ(AskComment("kept"), "drawn");
    SetCommentHandler([](const std::string&) { return CommentReply{}; });
    EXPECT_EQ(AskComment("kept"), "drawn") << "an unanswered handler passes it on";
    SetCommentHandler([](const std::string&) { return CommentReply{true, false, ""}; });
    EXPECT_EQ(AskComment("kept"), std::nullopt) << "cancelled";
    // Handler and presenter are process-wide, so both are cleared for the tests that follow.
    SetCommentHandler({});
    SetCommentPresenter({});
}

}  // namespace
}  // namespace vosk
