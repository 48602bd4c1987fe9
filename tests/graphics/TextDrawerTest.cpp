/*
 * Tests the text drawer, which types message text onto a 32-bit canvas one step per InterpretText
 * call, or all at once with toEnd. Escapes after a backslash change size, colour and line or
 * report page ends, waits and sub-commands to a recording message panel; '#' with a digit draws an
 * icon from a strip, and braces after a character draw ruby above it in a 10-pixel band. The
 * fixture sets the default 22-pixel main font and 10-pixel ruby font, for a 32-pixel line pitch,
 * so cursor positions can be checked as plain numbers. Further groups cover line breaking, word
 * wrap, layer invalidation, the animated wait mark, resets, and two message-text and blending
 * helpers.
 */
#include "graphics/text/CTextDrawer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pixels/MaskBlend.h"
#include "graphics/pixels/PixelOps.h"
#include "graphics/text/MessageText.h"
#include "tests/graphics/TextFixtures.h"

namespace vosk {
namespace {

using texttest::AllTransparent;
using texttest::InkBox;
using texttest::kTestFont;
using texttest::RecordingEngine;
using texttest::TestFontInstalled;

// The drawer's default text colour, which every escape case without a colour change expects.
constexpr u32 kWhite = 0xFFFFFF;

class TextDrawerTest : public ::testing::Test {
  protected:
    // The test font must be installed before any glyph is rendered; the canvas starts fully
    // transparent, so any drawn pixel counts as ink.
    void SetUp() override {
        ASSERT_TRUE(TestFontInstalled());
        ASSERT_TRUE(canvas.Create(400, 200, 32));
        canvas.Clear();
        Prepare(drawer);
        drawer.SetCanvas(&canvas);
    }

    void Prepare(CTextDrawer& d) {
        d.ResetFonts(kTestFont.c_str(), kTestFont.c_str());
        d.SetMessagePanel(&engine);
        d.SetEscapeCounters(&ticks.textTicks, &ticks.waitCountdown);
    }

    // The advance of a text drawn in one go without a canvas.
    i32 Width(const std::string& text) {
        CTextDrawer measure;
        Prepare(measure);
        measure.SetText(text);
        i32 advance = 0;
        measure.InterpretText(true, false, &advance, false);
        return advance;
    }

    // What an outline glyph moves the cursor: its cell increment and the 2-pixel gap.
    i32 Step(u32 code) {
        GlyphFont& font = drawer.MainFont();
        font.RenderGlyph(code);
        return font.GetGlyphMetrics().cellIncX + 2;
    }

    bool Draw(const std::string& text, bool lineRules = true, bool apply = true,
              i32* advance = nullptr) {
        drawer.SetText(text);
        return drawer.InterpretText(true, lineRules, advance, apply);
    }

    // The cursor's line index, its y over the 32-pixel pitch; valid only while the clip starts at
    // y 0.
    i32 Line() const { return drawer.GetStartY() / drawer.GetLinePitch(); }

    ImageSurface canvas;
    CTextDrawer drawer;
    RecordingEngine engine;
    // The engine's text and wait counters, as the message panel hands them over.
    struct {
        std::atomic<u32> textTicks{0};
        std::atomic<u32> waitCountdown{0};
    } ticks;
};

// One escape's expected effect: the engine log, the result of a toEnd call, the colour in the
// drawer's byte order, the main font size, the cursor line and whether anything was inked.
struct EscapeCase {
    const char* name;
    std::string text;
    bool apply;
    std::string log;
    bool result;  // of a call with toEnd
    u32 colour;
    i32 mainSize;
    i32 line;
    bool ink;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class EscapeTest : public TextDrawerTest, public ::testing::WithParamInterface<EscapeCase> {};

// The shadow is off so that ink comes only from glyphs that were actually drawn.
TEST_P(EscapeTest, HasItsEffect) {
    const EscapeCase& c = GetParam();
    drawer.SetShadow(false);
    EXPECT_EQ(Draw(c.text, true, c.apply), c.result);
    EXPECT_EQ(engine.log, c.log);
    EXPECT_EQ(drawer.GetColor(), c.colour);
    EXPECT_EQ(drawer.MainFont().GetHeight(), c.mainSize);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(!AllTransparent(canvas), c.ink);
}

// \#RRGGBB reads back byte-reversed (FF8000 as 0x0080FF); a bad digit leaves the colour and ink is
// drawn, while a cut-short colour is dropped. Bytes 10, 11 and 7 act like \n, \v and \a. Only \p
// returns true, and \p, \w, \v and \a reach the engine only when applied, whereas \x is logged
// either way, even when cut short by the end of the text. \c clears the area and puts the size and
// line back.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeTest,
    ::testing::Values(
        EscapeCase{"NewLine", "\\n", true, "", false, kWhite, 22, 1, false},
        EscapeCase{"Byte10", "\n", true, "", false, kWhite, 22, 1, false},
        EscapeCase{"NewLineNoStep", "\\N", true, "", false, kWhite, 22, 1, false},
        EscapeCase{"SizeUp", "\\+", true, "", false, kWhite, 24, 0, false},
        EscapeCase{"SizeDown", "\\-", true, "", false, kWhite, 20, 0, false},
        EscapeCase{"Colour", "\\#FF8000", true, "", false, 0x0080FF, 22, 0, false},
        EscapeCase{"ColourLowerCase", "\\#ff8000", true, "", false, 0x0080FF, 22, 0, false},
        EscapeCase{"ColourBadDigit", "\\#12G456", true, "", false, kWhite, 22, 0, true},
        EscapeCase{"ColourCutShort", "\\#12", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"ColourNotApplied", "\\#FF8000", false, "", false, kWhite, 22, 0, false},
        EscapeCase{"Page", "\\p", true, "p", true, kWhite, 22, 0, false},
        EscapeCase{"PageNotApplied", "\\p", false, "", false, kWhite, 22, 0, false},
        EscapeCase{"TimedWait", "\\w", true, "w", false, kWhite, 22, 0, false},
        EscapeCase{"TimedWaitNotApplied", "\\w", false, "", false, kWhite, 22, 0, false},
        EscapeCase{"Voice", "\\v", true, "v", false, kWhite, 22, 0, false},
        EscapeCase{"Byte11", "\x0B", true, "v", false, kWhite, 22, 0, false},
        EscapeCase{"WaitFlag", "\\a", true, "a", false, kWhite, 22, 0, false},
        EscapeCase{"Byte7", "\x07", true, "a", false, kWhite, 22, 0, false},
        EscapeCase{"SubCommand", "\\x{go 1}", true, "x:go 1;", false, kWhite, 22, 0, false},
        EscapeCase{"SubCommandNotGated", "\\x{go}", false, "x:go;", false, kWhite, 22, 0, false},
        EscapeCase{"SubCommandCutShort", "\\x{go", true, "x:go;", false, kWhite, 22, 0, false},
        EscapeCase{"SubCommandEmpty", "\\x{}", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"SubCommandNoBrace", "\\xy", true, "", false, kWhite, 22, 0, true},
        EscapeCase{"UnknownLetter", "\\q", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"ControlByte", "\x01\x1F", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"BackslashAtEnd", "\\", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"IconSelectorDropped", "#a", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"HashAtEnd", "#", true, "", false, kWhite, 22, 0, false},
        EscapeCase{"ClearArea", "ab\\+\\n\\c", true, "", false, kWhite, 22, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no panel, the waits, the page end and the sub-command are consumed silently, and the text
// ends with false.
TEST_F(TextDrawerTest, WithoutAnEngineTheWaitEscapesDoNothing) {
    drawer.SetMessagePanel(nullptr);
    EXPECT_FALSE(Draw("\\p\\w\\v\\a\\x{go}"));
    EXPECT_EQ(engine.log, "");
}

// With escapes off, each backslash and '#' is drawn as an ordinary outline glyph.
TEST_F(TextDrawerTest, WithEscapesOffBackslashesAreText) {
    drawer.SetEscapes(false);
    EXPECT_FALSE(drawer.GetEscapes());
    i32 advance = 0;
    EXPECT_FALSE(Draw("\\p#1", true, true, &advance));
    EXPECT_EQ(engine.log, "");
    EXPECT_EQ(advance, Step('\\') + Step('p') + Step('#') + Step('1'));
}

// \p stops even a toEnd call, returning true and clearing the text-tick counter; the next call
// resumes after it on the same line.
TEST_F(TextDrawerTest, PageEndStopsTheWholeTextAndTheNextCallGoesOn) {
    ticks.textTicks = 55;
    i32 advance = 0;
    EXPECT_TRUE(Draw("ab\\pcd", true, true, &advance));
    EXPECT_EQ(engine.log, "p");
    EXPECT_EQ(ticks.textTicks, 0u);
    EXPECT_EQ(advance, Width("ab"));
    EXPECT_FALSE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, Width("cd"));
    EXPECT_EQ(drawer.GetStartX(), Width("abcd"));
}

// A box as wide as the measure holds every pixel drawn and the cursor's whole advance, with and
// without the shadow and across a size escape.
TEST_F(TextDrawerTest, MeasuredTextHoldsEveryPixelItDraws) {
    struct Case {
        const char* text;
        bool shadow;
    };
    constexpr i32 kLeft = 10;
    // The clip starts at x 10, so the cursor starts there and the advance equals startX - 10.
    const Rect clip{kLeft, 0, 400, 200};
    for (const Case& c : {Case{"Start the story", false}, Case{"its first line.", true},
                          Case{"fly! ff", false}, Case{"a\\+W\\+W", true}}) {
        SCOPED_TRACE(c.text);
        canvas.Clear();
        drawer.SetShadow(c.shadow);
        drawer.SetFont(CTextDrawer::kDefaultMainSize, CTextDrawer::kDefaultRubySize);
        drawer.SetCanvas(&canvas, &clip);
        // MeasureText runs before drawing with the same font settings, and its result must cover
        // the drawn advance, also across \+ escapes that widen later glyphs.
        const i32 measured = drawer.MeasureText(c.text);
        i32 advance = 0;
        EXPECT_FALSE(Draw(c.text, false, true, &advance));
        ASSERT_EQ(Line(), 0) << "one line";
        EXPECT_GE(measured, advance);
        EXPECT_EQ(advance, drawer.GetStartX() - kLeft);
        EXPECT_LE(texttest::InkBox(canvas).right, kLeft + measured);
    }
}

// Measuring in the middle of typing changes nothing of what is drawn next, and no engine hears
// the measured text's escapes.
TEST_F(TextDrawerTest, MeasuringLeavesTheTypingWhereItWas) {
    // A reference canvas drawn in one go by a second drawer gives the pixels that the interrupted
    // drawer must reproduce.
    ImageSurface reference;
    ASSERT_TRUE(reference.Create(400, 200, 32));
    reference.Clear();
    CTextDrawer plain;
    Prepare(plain);
    plain.SetCanvas(&reference);
    plain.SetText("Say\\nhello");
    plain.InterpretText(true, true, nullptr, true);

    drawer.SetText("Say\\nhello");
    for (int step = 0; step < 4; ++step) drawer.InterpretText(false, true, nullptr, true);
    const i32 x = drawer.GetStartX(), y = drawer.GetStartY();
    // The measured text holds a size change, a sub-command, a page end and a clear, none of which
    // may touch the typing in progress.
    EXPECT_GT(drawer.MeasureText("\\+\\x{cmd}big\\p\\cmore"), 0);
    EXPECT_EQ(engine.log, "");
    EXPECT_EQ(drawer.GetStartX(), x);
    EXPECT_EQ(drawer.GetStartY(), y);
    EXPECT_EQ(drawer.MainFont().GetHeight(), CTextDrawer::kDefaultMainSize);
    drawer.InterpretText(true, true, nullptr, true);
    for (i32 row = 0; row < 200; ++row)
        for (i32 col = 0; col < 400; ++col)
            ASSERT_EQ(canvas.GetPixel(col, row), reference.GetPixel(col, row)) << col << "," << row;
}

// \w sets the engine's wait countdown to 10.
TEST_F(TextDrawerTest, TimedWaitSetsTheWaitCountdown) {
    Draw("\\w");
    EXPECT_EQ(ticks.waitCountdown, 10u);
}

// Each outline glyph adds two to the drawn count; once the text is used up, the call returns false
// and reports an advance of zero.
TEST_F(TextDrawerTest, OneStepPerCallAndFalseAtTheEnd) {
    drawer.SetText("ab");
    i32 advance = -1;
    EXPECT_TRUE(drawer.InterpretText(false, true, &advance, true));
    EXPECT_EQ(drawer.GetDrawnCount(), 2);
    EXPECT_EQ(advance, Step('a'));
    EXPECT_TRUE(drawer.InterpretText(false, true, &advance, true));
    EXPECT_EQ(drawer.GetDrawnCount(), 4);
    EXPECT_FALSE(drawer.InterpretText(false, true, &advance, true));
    EXPECT_EQ(advance, 0);
    EXPECT_EQ(drawer.GetStartX(), Step('a') + Step('b'));
}

TEST_F(TextDrawerTest, ForcedNewLineIsNoStepOfItsOwn) {
    drawer.SetText("\\Nab");
    EXPECT_TRUE(drawer.InterpretText(false, true, nullptr, true));
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(drawer.GetDrawnCount(), 2) << "the 'a' was drawn in the same call";
}

// Sub-commands are handled before any character, so the first two calls report both of them and
// draw nothing yet.
TEST_F(TextDrawerTest, SubCommandsReachTheEngineBeforeTheFirstCharacter) {
    drawer.SetText("Hi\\x{one}there\\x{two}");
    EXPECT_TRUE(drawer.InterpretText(false, true, nullptr, true));
    EXPECT_TRUE(drawer.InterpretText(false, true, nullptr, true));
    EXPECT_EQ(engine.log, "x:one;x:two;");
    EXPECT_EQ(drawer.GetDrawnCount(), 0);
    EXPECT_TRUE(AllTransparent(canvas));
}

// Empty text, a null pointer and anything after a NUL all count as no more text.
TEST_F(TextDrawerTest, NoTextReturnsFalse) {
    i32 advance = -1;
    drawer.SetText("");
    EXPECT_FALSE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, 0);
    drawer.SetTextCStr(nullptr);
    EXPECT_FALSE(drawer.InterpretText(false, true, nullptr, true));
    drawer.SetText(std::string("a\0b", 3));
    EXPECT_FALSE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, Step('a')) << "a NUL ends the text";
}

// With spacing 3 the test expects each outline glyph to advance by its step plus 6 and the space
// by its width plus 3; the drawn count is two per outline glyph and one for the space, 2 + 2 + 1 +
// 2 = 7.
TEST_F(TextDrawerTest, AdvancesAddTheGapAndTheSpacing) {
    drawer.SetCharSpacing(3);
    drawer.SetStartPos(10, 0);
    i32 advance = 0;
    Draw("AV W", false, true, &advance);
    const i32 space = drawer.MainFont().GetCharWidth(' ');
    EXPECT_EQ(advance, Step('A') + 6 + Step('V') + 6 + space + 3 + Step('W') + 6);
    EXPECT_EQ(drawer.GetStartX(), 10 + advance);
    EXPECT_EQ(drawer.GetDrawnCount(), 7) << "outline glyphs count twice, a space once";
}

// The j reaches left of its origin, so at the clip's left edge it is shifted right by that
// overhang, and no ink falls left of 0.
TEST_F(TextDrawerTest, AGlyphReachingLeftOfTheClipIsShiftedIntoIt) {
    GlyphFont& font = drawer.MainFont();
    font.RenderGlyph('j');
    const i32 overhang = -font.GetGlyphMetrics().originX;
    ASSERT_GT(overhang, 0) << "the test font's j reaches left of its origin";
    drawer.SetShadow(false);
    i32 advance = 0;
    Draw("j", true, true, &advance);
    EXPECT_EQ(advance, Step('j') + overhang) << "the shift counts in the advance";
    EXPECT_EQ(drawer.GetStartX(), Step('j')) << "but not in the cursor";
    EXPECT_EQ(InkBox(canvas).left, 0);
}

// A glyph's top lies at startY plus the 10-pixel ruby band plus the font ascent minus the glyph's
// origin y, so from (30, 40) it sits at 50 + ascent - originY.
TEST_F(TextDrawerTest, GlyphsSitOnTheBaselineBelowTheRubyBand) {
    drawer.SetShadow(false);
    drawer.SetStartPos(30, 40);
    Draw("H");
    GlyphFont& font = drawer.MainFont();
    const u8* mask = font.RenderGlyph('H');
    ASSERT_NE(mask, nullptr);
    const GlyphMetrics m = font.GetGlyphMetrics();
    const i32 x = 30 + m.originX;
    const i32 y = 40 + 10 + font.GetTextMetrics().ascent - m.originY;
    // Every mask byte lands at its place: alpha blended onto transparent black.
    const i32 stride = static_cast<i32>((m.blackBoxX + 3) & ~3u);
    for (i32 row = 0; row < static_cast<i32>(m.blackBoxY); ++row) {
        for (i32 col = 0; col < static_cast<i32>(m.blackBoxX); ++col) {
            const u32 a = mask[row * stride + col];
            const u32 pixel = canvas.GetPixel(x + col, y + row);
            // White at mask alpha a over transparent black gives alpha a * a / 256 and channels
            // 255 * a / 256; for a = 128 these are 64 and 127.
            ASSERT_EQ(pixel >> 24, a * a / 256) << col << "," << row;
            if (a) {
                ASSERT_EQ(pixel & 0xFFFFFF, 255 * a / 256 * 0x010101u);
            }
        }
    }
    const Rect ink = InkBox(canvas);
    EXPECT_GE(ink.left, x);
    EXPECT_GE(ink.top, y);
    EXPECT_LE(ink.right, x + static_cast<i32>(m.blackBoxX));
    EXPECT_LE(ink.bottom, y + static_cast<i32>(m.blackBoxY));
}

// Draws "I" once without the shadow on a second canvas and once with it here; the shadowed ink box
// is the plain box grown by 2 to the right and bottom, and its bottom-right pixel is black but not
// transparent.
TEST_F(TextDrawerTest, TheShadowLiesTwoPixelsRightAndDown) {
    ImageSurface plain;
    ASSERT_TRUE(plain.Create(400, 200, 32));
    plain.Clear();
    CTextDrawer noShadow;
    Prepare(noShadow);
    noShadow.SetCanvas(&plain);
    noShadow.SetShadow(false);
    noShadow.SetText("I");
    noShadow.InterpretText(true, true, nullptr, true);
    Draw("I");
    const Rect glyph = InkBox(plain);
    const Rect shadowed = InkBox(canvas);
    ASSERT_FALSE(glyph.IsEmpty());
    EXPECT_EQ(shadowed, (Rect{glyph.left, glyph.top, glyph.right + 2, glyph.bottom + 2}));
    const u32 corner = canvas.GetPixel(shadowed.right - 1, shadowed.bottom - 1);
    EXPECT_NE(corner >> 24, 0u);
    EXPECT_EQ(corner & 0xFFFFFF, 0u) << "the shadow is black";
}

// Attaches the canvas as a layer at (100, 50) of a layer manager, so drawing reports dirty
// rectangles in screen coordinates; the list is cleared once setup is done.
class LayerTextTest : public TextDrawerTest {
  protected:
    void SetUp() override {
        TextDrawerTest::SetUp();
        manager.SetDirtyList(&dirty);
        layer.InitWithSurface(&canvas);
        layer.position = Point{100, 50};
        ASSERT_TRUE(manager.AddLayer(&layer));
        drawer.SetLayer(&manager, &layer);
        dirty.Clear();
    }

    // Where a glyph drawn at the clip origin lands on the canvas.
    Rect GlyphRect(u32 code) {
        GlyphFont& font = drawer.MainFont();
        font.RenderGlyph(code);
        const GlyphMetrics m = font.GetGlyphMetrics();
        const i32 x = m.originX;
        // The 10 is the ruby band above the main glyph row.
        const i32 y = 10 + font.GetTextMetrics().ascent - m.originY;
        return Rect{x, y, x + static_cast<i32>(m.blackBoxX), y + static_cast<i32>(m.blackBoxY)};
    }

    static Rect Moved(Rect r, i32 dx, i32 dy) {
        return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }

    DirtyRectList dirty;
    CLayerManager manager;
    LayerEntry layer;
};

TEST_F(LayerTextTest, DrawsOnTheLayerAndInvalidatesTheGlyph) {
    EXPECT_EQ(drawer.GetCanvas(), &canvas);
    EXPECT_EQ(*drawer.GetClipRect(), (Rect{0, 0, 400, 200}));
    drawer.SetShadow(false);
    Draw("I");
    const Rect glyph = GlyphRect('I');
    EXPECT_EQ(dirty.BoundingBox(), Moved(glyph, 100, 50));
}

TEST_F(LayerTextTest, WithTheShadowTheInvalidatedRectangleIsTwoPixelsLarger) {
    Draw("I");
    Rect glyph = GlyphRect('I');
    glyph.right += 2;
    glyph.bottom += 2;
    EXPECT_EQ(dirty.BoundingBox(), Moved(glyph, 100, 50));
}

// The whole 400 by 200 layer, offset by its position (100, 50).
TEST_F(LayerTextTest, ResetInvalidatesTheWholeLayer) {
    drawer.Reset(false);
    EXPECT_EQ(dirty.BoundingBox(), (Rect{100, 50, 500, 250}));
}

// On the 400-pixel canvas: with the shadow the line ends at 398 and its last start is 376,
// without it at 400 and 378.
struct BreakCase {
    const char* name;
    std::string text;
    i32 x;  // cursor x before the text
    bool lineRules;
    bool shadow;
    i32 line;  // of the cursor once the text is drawn
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBreakTest : public TextDrawerTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheRulesSay) {
    const BreakCase& c = GetParam();
    drawer.SetShadow(c.shadow);
    drawer.SetStartPos(c.x, 0);
    Draw(c.text, c.lineRules);
    EXPECT_EQ(Line(), c.line);
}

// With line rules, closing marks (period, comma, closing bracket, ?, ! and the closing quote
// bytes) may start at 377, past the last start 376 = 398 - 22, while a letter or opening bracket
// breaks there. Without rules, 377 does not break, but the line end 398 breaks everything.
// Removing the shadow moves both limits out by 2. An opening quote breaks from 332 and stays at
// 331, and a quote then a letter stays while a quote then punctuation breaks.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreakTest,
    ::testing::Values(BreakCase{"PeriodHangs", ".", 377, true, true, 0},
                      BreakCase{"CommaHangs", ",", 377, true, true, 0},
                      BreakCase{"ParenthesisHangs", ")", 377, true, true, 0},
                      BreakCase{"QuestionHangs", "?", 377, true, true, 0},
                      BreakCase{"ExclamationHangs", "!", 377, true, true, 0},
                      BreakCase{"RightSingleQuoteHangs", "\x92", 377, true, true, 0},
                      BreakCase{"RightDoubleQuoteHangs", "\x94", 377, true, true, 0},
                      BreakCase{"RightGuillemetHangs", "\xBB", 377, true, true, 0},
                      BreakCase{"LetterBreaks", "a", 377, true, true, 1},
                      BreakCase{"OpeningParenthesisBreaks", "(", 377, true, true, 1},
                      BreakCase{"AtTheLastStartStays", "a", 376, true, true, 0},
                      BreakCase{"NoRulesNoBreak", "a", 377, false, true, 0},
                      BreakCase{"LineEndBreaksEvenWithoutRules", "a", 398, false, true, 1},
                      BreakCase{"LineEndBreaksHangingToo", ".", 398, true, true, 1},
                      BreakCase{"WithoutShadowTheLineIsLonger", "a", 398, false, false, 0},
                      BreakCase{"WithoutShadowTheLastStartToo", "a", 378, true, false, 0},
                      BreakCase{"WithoutShadowItEndsAt400", "a", 400, false, false, 1},
                      BreakCase{"ApostropheThenLetterStays", "\x92s", 377, true, true, 0},
                      BreakCase{"ApostropheThenPunctuationBreaks", "\x92.", 377, true, true, 1},
                      BreakCase{"OpeningQuoteNearTheEndBreaks", "\x93", 332, true, true, 1},
                      BreakCase{"OpeningQuoteWithRoomStays", "\x93", 331, true, true, 0},
                      BreakCase{"OpeningQuoteWithoutRules", "\x93", 332, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With line rules, no 'm' may start past 376, while the trailing dots may hang up to, but not at,
// 398; 120 m's fill at least three lines.
TEST_F(TextDrawerTest, NoCharacterStartsBeyondTheLastStart) {
    const std::string text = std::string(120, 'm') + "...";
    drawer.SetText(text);
    const i32 lastStart = 400 - 2 - 22;
    i32 lines = 0;
    for (size_t i = 0;; ++i) {
        const i32 x = drawer.GetStartX();
        const i32 y = drawer.GetStartY();
        const bool more = drawer.InterpretText(false, true, nullptr, true);
        const bool broke = drawer.GetStartY() != y;
        lines += broke ? 1 : 0;
        // A character that broke the line was drawn at the new line's start, x 0.
        const i32 start = broke ? 0 : x;
        if (text[i] == 'm') {
            ASSERT_LE(start, lastStart) << i;
        } else {
            ASSERT_LT(start, 398) << i;
        }
        if (!more) break;
    }
    EXPECT_GE(lines, 3);
    EXPECT_LE(InkBox(canvas).right, 400);
}

TEST_F(TextDrawerTest, WordWrapMovesAWordThatDoesNotFit) {
    drawer.SetShadow(false);
    drawer.SetWordWrap(true);
    const std::string word = "bbbbbbbb";
    i32 measured = 0;
    for (const char c : word) measured += drawer.MainFont().GetCharWidth(static_cast<u8>(c)) + 2;
    const i32 lastStart = 400 - 22;
    drawer.SetStartPos(lastStart - measured, 0);
    i32 advance = 0;
    Draw(" " + word, false, true, &advance);
    EXPECT_EQ(Line(), 1);
    EXPECT_EQ(advance, Width(word)) << "the space is not drawn";

    drawer.Reset(true);
    EXPECT_FALSE(drawer.GetWordWrap());
    drawer.SetWordWrap(true);
    drawer.SetStartPos(lastStart - measured - 1, 0);
    Draw(" " + word, false, true, &advance);
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(advance, Width(" " + word));
}

// A word wider than the whole line is not moved by word wrap, and the single step draws only the
// space.
TEST_F(TextDrawerTest, AWordWiderThanTheLineIsNotWrapped) {
    drawer.SetShadow(false);
    drawer.SetWordWrap(true);
    drawer.SetStartPos(300, 0);
    drawer.SetText(" " + std::string(40, 'w'));
    drawer.InterpretText(false, false, nullptr, true);
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(drawer.GetStartX(), 300 + drawer.MainFont().GetCharWidth(' '));
}

// Without a canvas the breaking limit comes from the screen width: a W starting at 1000 stays on
// the line, and one starting at 1024 breaks.
TEST_F(TextDrawerTest, WithoutACanvasTextIsStillInterpretedAgainstTheScreenWidth) {
    CTextDrawer bare;
    Prepare(bare);
    bare.SetStartPos(1000, 0);
    bare.SetText("\\#00FF00W");
    i32 advance = 0;
    EXPECT_FALSE(bare.InterpretText(true, true, &advance, true));
    EXPECT_EQ(bare.GetColor(), 0x00FF00u);
    EXPECT_EQ(bare.GetStartY(), 0) << "1000 is before the screen-wide last start";
    EXPECT_GT(advance, 0);
    bare.SetStartPos(1024, 0);
    bare.SetText("W");
    bare.InterpretText(true, true, nullptr, true);
    EXPECT_EQ(bare.GetStartY(), bare.GetLinePitch());
}

// The ink of a glyph of `font` composited with its top-left corner at (x, y).
Rect PlacedInk(GlyphFont& font, u8 code, i32 x, i32 y) {
    const u8* mask = font.RenderGlyph(code);
    const GlyphMetrics m = font.GetGlyphMetrics();
    const i32 stride = static_cast<i32>((m.blackBoxX + 3) & ~3u);
    // The box starts inverted so that the first inked pixel sets every side; with no ink, the
    // inverted box comes back.
    Rect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (i32 row = 0; mask && row < static_cast<i32>(m.blackBoxY); ++row) {
        for (i32 col = 0; col < static_cast<i32>(m.blackBoxX); ++col) {
            if (!mask[row * stride + col]) continue;
            box.left = std::min(box.left, x + col);
            box.top = std::min(box.top, y + row);
            box.right = std::max(box.right, x + col + 1);
            box.bottom = std::max(box.bottom, y + row + 1);
        }
    }
    return box;
}

Rect Union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Two ruby glyphs of 5 pixels, half the ruby size, span 10 pixels, so centred over the 22-pixel
// cell they start (22 - 10) / 2 = 6 right of A's ink origin, in the top 10 rows.
TEST_F(TextDrawerTest, RubyIsCentredOverItsCharacterInTheBand) {
    drawer.SetShadow(false);
    drawer.SetStartPos(50, 0);
    i32 advance = 0;
    Draw("A{ab}", true, true, &advance);
    EXPECT_EQ(advance, Step('A')) << "ruby does not move the cursor";

    GlyphFont& main = drawer.MainFont();
    main.RenderGlyph('A');
    const i32 baseX = 50 + main.GetGlyphMetrics().originX;
    const i32 start = (22 - 10 * 2 / 2) / 2;
    GlyphFont& ruby = drawer.RubyFont();
    EXPECT_TRUE(ruby.EnsureCreated());
    const i32 ascent = ruby.GetTextMetrics().ascent;
    Rect expected{};
    i32 x = baseX + start;
    for (const u8 c : {u8{'a'}, u8{'b'}}) {
        ruby.RenderGlyph(c);
        const GlyphMetrics m = ruby.GetGlyphMetrics();
        const Rect ink = PlacedInk(ruby, c, x + m.originX, ascent - m.originY);
        expected = expected.IsEmpty() ? ink : Union(expected, ink);
        x += 5;
    }
    const Rect band{0, 0, 400, 10};
    EXPECT_EQ(InkBox(canvas, &band), expected);
}

// Six ruby glyphs over an A at 290 would pass the clip's right edge at 300, so the whole group
// moves left to fit.
TEST_F(TextDrawerTest, RubyIsKeptInsideTheClipOnTheRight) {
    drawer.SetShadow(false);
    const Rect clip{0, 0, 300, 200};
    drawer.SetCanvas(&canvas, &clip);
    drawer.SetStartPos(290, 0);
    Draw("A{abcdef}", false);
    const Rect band{0, 0, 400, 10};
    const Rect ink = InkBox(canvas, &band);
    EXPECT_LE(ink.right, 300);
    EXPECT_LT(ink.left, 280) << "moved left so all of it fits";
}

// An unclosed brace still draws the ruby it has, and the step ends the text.
TEST_F(TextDrawerTest, RubyCutShortByTheEndStillEndsTheText) {
    drawer.SetText("A{ab");
    EXPECT_FALSE(drawer.InterpretText(false, true, nullptr, true));
    const Rect band{0, 0, 400, 10};
    EXPECT_FALSE(InkBox(canvas, &band).IsEmpty());
}

class IconTest : public TextDrawerTest {
  protected:
    void SetUp() override {
        TextDrawerTest::SetUp();
        // Three cells of 22: cell 1 holds an opaque 10 x 10 square at (4, 5).
        ASSERT_TRUE(strip.Create(66, 22, 32));
        strip.Clear();
        const Rect square{22 + 4, 5, 22 + 14, 15};
        strip.Fill(&square, 0x00FF00, 255);
        drawer.SetIconSurface(&strip);
        drawer.SetShadow(false);
    }
    ImageSurface strip;
};

// The icon's alpha mask is drawn in the text colour at the cursor, 10 pixels down for the ruby
// band, and advances a full 22-pixel cell as one drawn item.
TEST_F(IconTest, IconsAreMasksInTheTextColour) {
    i32 advance = 0;
    Draw("\\#FF0000#1", true, true, &advance);
    EXPECT_EQ(InkBox(canvas), (Rect{4, 15, 14, 25})) << "at the cursor, below the ruby band";
    // Opaque red alpha-blended onto transparent black: 255 * 255 / 256 = 254.
    EXPECT_EQ(canvas.GetPixel(8, 20), 0xFEFE0000u);
    EXPECT_EQ(advance, 22);
    EXPECT_EQ(drawer.GetStartX(), 22);
    EXPECT_EQ(drawer.GetDrawnCount(), 1);
}

// Spacing follows each icon: 22 + 3 + 22 + 3 = 50.
TEST_F(IconTest, SpacingFollowsAnIcon) {
    drawer.SetCharSpacing(3);
    Draw("#0#1");
    EXPECT_EQ(drawer.GetStartX(), 50);
}

// An index past the three cells, a non-digit, or no strip at all draws glyph 0xB6 instead, with
// that glyph's advance.
TEST_F(IconTest, AnIconBeyondTheStripIsAPilcrow) {
    const i32 pilcrow = Step(0xB6);
    for (const std::string text : {"#3", "#Z"}) {
        drawer.ResetCursor();
        i32 advance = 0;
        Draw(text, true, true, &advance);
        EXPECT_EQ(advance, pilcrow) << text;
    }
    drawer.SetIconSurface(nullptr);
    drawer.ResetCursor();
    i32 advance = 0;
    Draw("#1", true, true, &advance);
    EXPECT_EQ(advance, pilcrow);
}

class WaitMarkTest : public TextDrawerTest {
  protected:
    void SetUp() override {
        TextDrawerTest::SetUp();
        // Three 8 x 8 frames, red 0x40, 0x80 and 0xC0.
        ASSERT_TRUE(strip.Create(24, 8, 32));
        for (i32 k = 0; k < 3; ++k) {
            const Rect frame{k * 8, 0, k * 8 + 8, 8};
            strip.Fill(&frame, static_cast<u32>(0x40 * (k + 1)), 255);
        }
        drawer.SetWaitMarkSurface(&strip);
        drawer.SetStartPos(20, 0);
    }
    // The red of the mark's top-left pixel, at ((20 + 5) & ~1, 32 - 8 + 2).
    u32 MarkRed() const { return (canvas.GetPixel(24, 26) >> 16) & 0xFF; }
    // A frame's red once alpha-blended onto transparent black.
    static u32 Blended(u32 red) { return red * 255 / 256; }

    ImageSurface strip;
};

// The first call at 100 shows frame 0; a new frame comes once 10 units have passed since the last
// one, and also when the clock goes back, and after frame 2 it wraps.
TEST_F(WaitMarkTest, FramesFollowEveryTenUnits) {
    EXPECT_TRUE(drawer.AnimateWaitMark(100));
    EXPECT_TRUE(drawer.IsWaitMarkShown());
    EXPECT_EQ(MarkRed(), Blended(0x40u));
    EXPECT_EQ(InkBox(canvas), (Rect{24, 26, 32, 34}));
    EXPECT_FALSE(drawer.AnimateWaitMark(109));
    EXPECT_TRUE(drawer.AnimateWaitMark(110));
    EXPECT_EQ(MarkRed(), Blended(0x80u));
    EXPECT_TRUE(drawer.AnimateWaitMark(100)) << "a clock that went back counts too";
    EXPECT_EQ(MarkRed(), Blended(0xC0u));
    EXPECT_TRUE(drawer.AnimateWaitMark(130));
    EXPECT_EQ(MarkRed(), Blended(0x40u)) << "wraps to the first frame";
}

// Without a background, erasing leaves transparency; with one from SetWaitMark, only the mark's
// square is restored from it, and a new line also erases the mark.
TEST_F(WaitMarkTest, ErasingLeavesTransparencyOrTheBackground) {
    drawer.AnimateWaitMark(0);
    drawer.EraseWaitMark();
    EXPECT_FALSE(drawer.IsWaitMarkShown());
    EXPECT_TRUE(AllTransparent(canvas));

    ImageSurface background;
    ASSERT_TRUE(background.Create(400, 200, 32));
    background.Fill(nullptr, 0x123456, 200);
    drawer.SetWaitMark(&background, &strip, 1);
    EXPECT_EQ(drawer.GetWaitMarkFlag(), 1);
    drawer.AnimateWaitMark(0);
    drawer.NewLine();
    EXPECT_FALSE(drawer.IsWaitMarkShown()) << "a new line erases the mark";
    EXPECT_EQ(canvas.GetPixel(24, 26), background.GetPixel(24, 26));
    EXPECT_EQ(canvas.GetPixel(100, 100), 0u) << "only the mark's area is restored";
}

TEST_F(WaitMarkTest, InterpretingErasesTheMark) {
    drawer.AnimateWaitMark(0);
    drawer.SetText(" ");
    drawer.InterpretText(true, true, nullptr, true);
    EXPECT_FALSE(drawer.IsWaitMarkShown());
    EXPECT_TRUE(AllTransparent(canvas));
}

// An empty strip, no strip, or a drawer without a canvas each show no mark.
TEST_F(WaitMarkTest, NothingWithoutAStripOrACanvas) {
    ImageSurface empty;
    drawer.SetWaitMarkSurface(&empty);
    EXPECT_FALSE(drawer.AnimateWaitMark(0));
    drawer.SetWaitMarkSurface(nullptr);
    EXPECT_FALSE(drawer.AnimateWaitMark(0));
    CTextDrawer bare;
    bare.SetWaitMarkSurface(&strip);
    EXPECT_FALSE(bare.AnimateWaitMark(0));
}

// The clip reaches past every side of a 37 by 30 canvas, and the text, ruby, icon and a
// left-reaching j start off the canvas; every pixel write must still land inside it.
TEST_F(TextDrawerTest, AClipLargerThanTheCanvasDrawsOnlyOnTheCanvas) {
    ImageSurface small;
    ASSERT_TRUE(small.Create(37, 30, 32));
    small.Clear();
    const Rect clip{-20, -20, 500, 500};
    drawer.SetCanvas(&small, &clip);
    drawer.SetStartPos(-8, -25);
    Draw("W{abcdef}W\nWWW\n#1WW", false);
    EXPECT_FALSE(AllTransparent(small));
    drawer.SetStartPos(25, 20);
    Draw("Wj", false);
}

// SetCanvas with a clip puts the cursor at the clip's top-left. Reset(false) clears only the clip
// rectangle and restores the 22- and 10-pixel fonts, the pitch of 32, the cursor and word wrap,
// while Reset(true) clears the whole canvas.
TEST_F(TextDrawerTest, ResetClearsTheClipAreaOrTheWholeCanvas) {
    const Rect clip{10, 10, 100, 100};
    drawer.SetCanvas(&canvas, &clip);
    EXPECT_EQ(drawer.GetStartX(), 10);
    EXPECT_EQ(drawer.GetStartY(), 10);
    canvas.Fill(nullptr, 0xFF0000, 255);
    drawer.SetFont(30, 12);
    drawer.SetWordWrap(true);
    drawer.SetStartPos(60, 60);
    drawer.Reset(false);
    EXPECT_EQ(canvas.GetPixel(10, 10), 0u);
    EXPECT_EQ(canvas.GetPixel(99, 99), 0u);
    // Fill's colour is byte-reversed against the pixel layout, so 0xFF0000 lands as 0xFF0000FF
    // with full alpha.
    EXPECT_EQ(canvas.GetPixel(100, 100), 0xFF0000FFu);
    EXPECT_EQ(drawer.MainFont().GetHeight(), 22);
    EXPECT_EQ(drawer.RubyFont().GetHeight(), 10);
    EXPECT_EQ(drawer.GetLinePitch(), 32);
    EXPECT_FALSE(drawer.GetWordWrap());
    EXPECT_EQ(drawer.GetStartX(), 10);
    drawer.Reset(true);
    EXPECT_TRUE(AllTransparent(canvas));
}

// With a background set, Reset(false) copies it into the clip rectangle only, and Reset(true) into
// the whole canvas.
TEST_F(TextDrawerTest, ResetCopiesTheBackground) {
    ImageSurface background;
    ASSERT_TRUE(background.Create(400, 200, 32));
    background.Fill(nullptr, 0x0000FF, 255);
    drawer.SetWaitMark(&background, nullptr, 0);
    const Rect clip{10, 10, 100, 100};
    drawer.SetCanvas(&canvas, &clip);
    drawer.Reset(false);
    EXPECT_EQ(canvas.GetPixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0u);
    drawer.Reset(true);
    EXPECT_EQ(canvas.GetPixel(5, 5), 0xFFFF0000u);
}

// Sizes step by 2 but never go below 8, so 9 goes to 8 and stays there; the ruby size is
// untouched, and the pitch is main plus ruby, 62 + 14 = 76.
TEST_F(TextDrawerTest, FontSizesStepByTwoAndStopAtEight) {
    drawer.SetFont(9, 10);
    drawer.FontSizeDown();
    EXPECT_EQ(drawer.MainFont().GetHeight(), 8);
    drawer.FontSizeDown();
    EXPECT_EQ(drawer.MainFont().GetHeight(), 8);
    drawer.SetFont(60, 14);
    drawer.FontSizeUp();
    EXPECT_EQ(drawer.MainFont().GetHeight(), 62);
    EXPECT_EQ(drawer.RubyFont().GetHeight(), 14);
    EXPECT_EQ(drawer.GetLinePitch(), 76);
}

// SetColor and GetColor use the reversed byte order and GetColorPixel the pixel order, so the
// escape \#A0B0C0 reads back as 0xC0B0A0 and 0xA0B0C0, and nearly opaque ink carries red A0 and
// blue C0 within 1.
TEST_F(TextDrawerTest, ColourEscapesAndSetColorAgree) {
    drawer.SetColor(0x00332211);
    EXPECT_EQ(drawer.GetColorPixel(), 0x112233u);
    drawer.SetShadow(false);
    Draw("\\#A0B0C0I");
    EXPECT_EQ(drawer.GetColor(), 0xC0B0A0u);
    EXPECT_EQ(drawer.GetColorPixel(), 0xA0B0C0u);
    const Rect ink = InkBox(canvas);
    bool opaque = false;
    for (i32 y = ink.top; y < ink.bottom && !opaque; ++y) {
        for (i32 x = ink.left; x < ink.right && !opaque; ++x) {
            const u32 p = canvas.GetPixel(x, y);
            // Only near-opaque pixels are checked, since edge pixels are scaled down by their
            // alpha.
            if ((p >> 24) < 254) continue;
            opaque = true;
            EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xA0, 1);
            EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 1);
        }
    }
    EXPECT_TRUE(opaque);
}

// SkipPages(n) resumes after the n-th \p: one gives "two", ending at a page end (true); two gives
// "three", ending the text; zero starts at the beginning; and more pages than exist leave nothing
// to draw.
TEST_F(TextDrawerTest, SkipPagesStartsAfterTheGivenPageEnds) {
    const std::string text = "one\\ptwo\\pthree";
    i32 advance = 0;
    drawer.SetText(text);
    drawer.SkipPages(1);
    EXPECT_TRUE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, Width("two"));
    drawer.SetText(text);
    drawer.SkipPages(2);
    EXPECT_FALSE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, Width("three"));
    drawer.SetText(text);
    drawer.SkipPages(0);
    drawer.InterpretText(true, true, &advance, true);
    EXPECT_EQ(advance, Width("one"));
    drawer.SetText(text);
    drawer.SkipPages(5);
    EXPECT_FALSE(drawer.InterpretText(true, true, &advance, true));
    EXPECT_EQ(advance, 0);
}

// Every alpha, every colour byte against every destination byte, in each lane.
TEST(MaskBlendTest, MatchesTheAlphaBlitArithmetic) {
    for (u32 a = 0; a < 256; ++a) {
        for (u32 s = 0; s < 256; s += 5) {
            for (u32 d = 0; d < 256; ++d) {
                // Each lane takes a different function of s or d, so a mixed-up lane shows as a
                // mismatch; the colour steps by 5 to keep the loop small.
                const u32 colour = s << 16 | (255 - s) << 8 | (s ^ 0x5A);
                const u32 dst = (d ^ 0x33) << 24 | d << 16 | (255 - d) << 8 | (d * 7 & 0xFF);
                ASSERT_EQ(BlendMaskPixel(colour, a, dst), pixel::AlphaOver(a << 24 | colour, dst))
                    << a << " " << s << " " << d;
            }
        }
    }
}

// Sub-commands move before the rest in their order, and an unclosed one takes the rest of its text
// with it; nothing moves when escapes are off or when the text holds only other escapes.
TEST(MessageTextTest, SubCommandsMoveToTheFront) {
    const struct {
        std::string in;
        bool escapes;
        std::string out;
    } cases[] = {
        {"ab\\x{c}d", true, "\\x{c}abd"},
        {"\\x{1}a\\x{2}", true, "\\x{1}\\x{2}a"},
        {"a\\x{open", true, "\\x{opena"},
        {"ab\\x{c}d", false, "ab\\x{c}d"},
        {"a\\nb\\p", true, "a\\nb\\p"},
        {"", true, ""},
        {"\\", true, "\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveSubCommandsFirst(c.in, c.escapes), c.out) << c.in;
}

// SkipPageEscapes returns the index just past the given number of \p escapes counted from `from`,
// or the text's length if there are too few. In the escaped-backslash case the first pair is a
// literal backslash, so only the \p at index 3 counts and the result is 5.
TEST(MessageTextTest, PageEscapesAreSkippedAsPairs) {
    EXPECT_EQ(SkipPageEscapes("a\\pb\\pc", 0, 1), 3u);
    EXPECT_EQ(SkipPageEscapes("a\\pb\\pc", 0, 2), 6u);
    EXPECT_EQ(SkipPageEscapes("a\\pb\\pc", 3, 1), 6u);
    EXPECT_EQ(SkipPageEscapes("a\\pb", 0, 3), 4u);
    EXPECT_EQ(SkipPageEscapes("\\\\p\\p", 0, 1), 5u) << "an escaped backslash is no page end";
    EXPECT_EQ(SkipPageEscapes("ab\\", 0, 1), 3u);
}

}  // namespace
}  // namespace vosk
