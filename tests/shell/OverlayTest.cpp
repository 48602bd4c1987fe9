/*
 * Checks the overlays drawn over the game picture: MenuOverlay, built from a PopupMenu and painted
 * with an OverlayPainter, and QuestionOverlay, built from text, caption and message box flags.
 * Each test builds a fresh overlay and feeds it pointer moves, button presses and virtual keys. It
 * then reads back the open levels, the highlighted row, the chosen command and the done state, or
 * compares the pixels the overlay draws into an ImageSurface. Chosen() is 0 unless a command was
 * picked, and IsDone() tells a pick or a cancel apart from an overlay that is still open.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/pictures/ImageSurface.h"
#include "platform/Cp1252.h"
#include "platform/VirtualKeys.h"
#include "shell/MenuOverlay.h"
#include "shell/OverlayPainter.h"
#include "shell/QuestionOverlay.h"

namespace vosk {
namespace {

// Distinct non-zero ids, because a Chosen() of 0 means nothing was picked.
constexpr u32 kFull = 1, kOriginal = 2, kAbout = 3, kExit = 4, kGreyed = 5;

// The window's menu in small: a greyed item, a checked one, a separator, two submenus.
std::unique_ptr<PopupMenu> SampleMenu() {
    // The rows in order are 0 full screen, 1 greyed, 2 original size, 3 separator, 4 Help and 5
    // Game, and tests address them by these indexes. The letter after & is the access key. The
    // third and fourth Append arguments mark an item checked and greyed, so row 1 is both.
    auto menu = std::make_unique<PopupMenu>();
    menu->Append(kFull, "Full screen (&O)");
    menu->Append(kGreyed, "Greyed (&Y)", true, true);
    menu->Append(kOriginal, "Original size (&W)", true);
    menu->AppendSeparator();
    auto help = std::make_unique<PopupMenu>();
    help->Append(kAbout, "About (&A)");
    menu->AppendSubmenu("Help (&H)", std::move(help));
    auto game = std::make_unique<PopupMenu>();
    game->Append(kExit, "Exit (&X)");
    menu->AppendSubmenu("Game (&G)", std::move(game));
    return menu;
}

// Integer midpoint, used to aim at the middle of a row or a button.
i32 CentreX(const Rect& r) {
    return (r.left + r.right) / 2;
}
i32 CentreY(const Rect& r) {
    return (r.top + r.bottom) / 2;
}

// Inclusive on all four sides, so a box touching the picture's edge still counts as inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class OverlayTest : public ::testing::Test {
  protected:
    // The move comes first so that the row is hovered before the press and release. A level's rows
    // exist only once that level is open.
    void Click(MenuOverlay& overlay, size_t level, size_t row) {
        const Rect r = overlay.Levels()[level].rows[row];
        overlay.OnMouseMove(CentreX(r), CentreY(r));
        overlay.OnMouseButton(CentreX(r), CentreY(r), 1, true);
        overlay.OnMouseButton(CentreX(r), CentreY(r), 1, false);
    }

    OverlayPainter painter;
    std::unique_ptr<PopupMenu> menu = SampleMenu();
};

// Pointers near the right or bottom edge, off the top-left and at the top-right corner must all
// leave the box inside the picture. Only the unobstructed 100,80 case is checked to open with its
// top-left at the pointer.
TEST_F(OverlayTest, MenuOpensAtThePointerAndStaysInsideThePicture) {
    const Rect screen{0, 0, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight};
    struct Case {
        i32 x, y;
    };
    for (const Case c : {Case{100, 80}, Case{1020, 630}, Case{-5, -5}, Case{1023, 0}}) {
        MenuOverlay overlay(*menu, c.x, c.y, painter);
        const Rect box = overlay.Levels()[0].box;
        EXPECT_TRUE(Inside(box, screen)) << c.x << "," << c.y;
        if (c.x == 100) {
            EXPECT_EQ(box.left, 100);
            EXPECT_EQ(box.top, 80);
        }
        // Every submenu opens inside the picture too.
        overlay.OnKey('G');
        // G is the Game submenu's access key, so a second level must open.
        ASSERT_EQ(overlay.Levels().size(), 2u);
        EXPECT_TRUE(Inside(overlay.Levels()[1].box, screen)) << c.x << "," << c.y;
    }
}

TEST_F(OverlayTest, EveryItemIsReachedWithTheMouse) {
    struct Case {
        const char* what;
        std::vector<size_t> path;  // rows clicked, level by level
        u32 chosen;
        bool done;
    };
    // Row 4 opens Help and row 0 of the new level picks About. Clicks on the greyed row or on the
    // separator leave the menu open with nothing chosen.
    const Case cases[] = {
        {"a plain item", {0}, kFull, true},
        {"a checked item", {2}, kOriginal, true},
        {"a greyed item cannot be chosen", {1}, 0, false},
        {"a separator does nothing", {3}, 0, false},
        {"an item of a submenu", {4, 0}, kAbout, true},
        {"an item of the other submenu", {5, 0}, kExit, true},
    };
    for (const Case& c : cases) {
        MenuOverlay overlay(*menu, 200, 100, painter);
        for (size_t level = 0; level < c.path.size(); ++level) Click(overlay, level, c.path[level]);
        EXPECT_EQ(overlay.Chosen(), c.chosen) << c.what;
        EXPECT_EQ(overlay.IsDone(), c.done) << c.what;
    }
}

// Hovering over Help opens its submenu. Moving onto Game replaces it instead of adding a level:
// the count stays at 2 and the open level's first item is Exit. A press at 1000,630, away from
// both boxes, cancels with nothing chosen.
TEST_F(OverlayTest, HoveringOpensASubmenuAndAClickOutsideCancels) {
    MenuOverlay overlay(*menu, 200, 100, painter);
    const Rect help = overlay.Levels()[0].rows[4];
    overlay.OnMouseMove(CentreX(help), CentreY(help));
    ASSERT_EQ(overlay.Levels().size(), 2u);
    const Rect game = overlay.Levels()[0].rows[5];
    overlay.OnMouseMove(CentreX(game), CentreY(game));
    ASSERT_EQ(overlay.Levels().size(), 2u);
    EXPECT_EQ(overlay.Levels()[1].menu->Items()[0].command, kExit) << "the other submenu";
    overlay.OnMouseButton(1000, 630, 1, true);
    EXPECT_TRUE(overlay.IsDone());
    EXPECT_EQ(overlay.Chosen(), 0u);
}

TEST_F(OverlayTest, EveryItemIsReachedWithTheKeys) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        u32 chosen;
        bool done;
    };
    // With nothing highlighted, Down lands on row 0 and Up wraps to the last row, Game. Arrows
    // stop on the greyed row but step over the separator, so three Downs reach Original size and
    // four reach Help. Enter on a submenu row opens it instead of choosing, so in the Left case
    // the first Enter reopens Help and the second picks About. Escape inside a submenu closes only
    // that level.
    const Case cases[] = {
        {"Down then Enter takes the first", {kVkDown, kVkReturn}, kFull, true},
        {"Down skips nothing but separators",
         {kVkDown, kVkDown, kVkDown, kVkReturn},
         kOriginal,
         true},
        {"the greyed item is passed by Enter", {kVkDown, kVkDown, kVkReturn}, 0, false},
        {"Up wraps to the last", {kVkUp, kVkRight, kVkReturn}, kExit, true},
        {"Right opens, Enter chooses",
         {kVkDown, kVkDown, kVkDown, kVkDown, kVkRight, kVkReturn},
         kAbout,
         true},
        {"Left closes the submenu",
         {kVkUp, kVkRight, kVkLeft, kVkUp, kVkReturn, kVkReturn},
         kAbout,
         true},
        {"Escape closes the submenu first", {kVkUp, kVkRight, kVkEscape}, 0, false},
        {"Escape on the first box cancels", {kVkEscape}, 0, true},
        {"an access key chooses", {'O'}, kFull, true},
        {"an access key opens a submenu", {'H', 'A'}, kAbout, true},
        {"a greyed item's access key does nothing", {'Y'}, 0, false},
    };
    for (const Case& c : cases) {
        MenuOverlay overlay(*menu, 200, 100, painter);
        for (int vk : c.keys) overlay.OnKey(vk);
        EXPECT_EQ(overlay.Chosen(), c.chosen) << c.what;
        EXPECT_EQ(overlay.IsDone(), c.done) << c.what;
    }
}

// The game's popup in small: "H" and "A" each start two items, "K" one.
constexpr u32 kHide = 10, kAuto = 11, kSkip = 12, kAntiAlias = 13, kHelpAbout = 14;

// The rows are 0 Hide, 1 Auto, 2 Skip, 3 separator, 4 anti-alias, 5 separator and 6 Help.
// highlighted counts separators as rows. Help shares H with Hide, and the single item in its
// submenu has A to itself.
std::unique_ptr<PopupMenu> SharedLetterMenu(bool antiAliasGreyed) {
    auto menu = std::make_unique<PopupMenu>();
    menu->Append(kHide, "Hide message panel (&H)");
    menu->Append(kAuto, "Play automatically (&A)");
    menu->Append(kSkip, "Skip messages (&K)");
    menu->AppendSeparator();
    menu->Append(kAntiAlias, "Anti-Alias screen stretching (&A)", false, antiAliasGreyed);
    menu->AppendSeparator();
    auto help = std::make_unique<PopupMenu>();
    help->Append(kHelpAbout, "About this application (&A)");
    menu->AppendSubmenu("Help (&H)", std::move(help));
    return menu;
}

TEST_F(OverlayTest, ASharedLetterMovesAmongItsItemsAndAUniqueOneChooses) {
    struct Case {
        const char* what;
        bool antiAliasGreyed;
        std::vector<int> keys;
        int highlighted;  // row of the first box after the keys
        u32 chosen;
        bool done;
    };
    // A moves from no highlight to row 1, then to row 4, and a third time wraps back to row 1.
    // After two Downs the highlight is on row 1, so A moves to the next A item, row 4. H twice
    // reaches row 6, Enter opens Help, and there A is unique and chooses. With the anti-alias item
    // greyed, A belongs to Auto alone and chooses at once.
    const Case cases[] = {
        {"a unique letter chooses at once", false, {'K'}, 2, kSkip, true},
        {"a shared letter only moves to its first item", false, {'A'}, 1, 0, false},
        {"Enter chooses the item it moved to", false, {'A', kVkReturn}, 1, kAuto, true},
        {"the letter again moves to the next item", false, {'A', 'A'}, 4, 0, false},
        {"and Enter chooses that one", false, {'A', 'A', kVkReturn}, 4, kAntiAlias, true},
        {"past the last it comes round to the first", false, {'A', 'A', 'A'}, 1, 0, false},
        {"from the arrows' item to the next", false, {kVkDown, kVkDown, 'A'}, 4, 0, false},
        {"a shared letter opens a submenu", false, {'H', 'H', kVkReturn, 'A'}, 6, kHelpAbout, true},
        {"a greyed item does not share its letter", true, {'A'}, 1, kAuto, true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<PopupMenu> shared = SharedLetterMenu(c.antiAliasGreyed);
        MenuOverlay overlay(*shared, 200, 100, painter);
        for (int vk : c.keys) overlay.OnKey(vk);
        EXPECT_EQ(overlay.Levels()[0].highlighted, c.highlighted) << c.what;
        EXPECT_EQ(overlay.Chosen(), c.chosen) << c.what;
        EXPECT_EQ(overlay.IsDone(), c.done) << c.what;
    }
}

TEST_F(OverlayTest, TheMenuDrawsCheckMarksAndGreyedText) {
    MenuOverlay overlay(*menu, 0, 0, painter);
    ImageSurface target;
    OverlayPainter::Clear(target);
    overlay.Draw(target);
    const auto& level = overlay.Levels()[0];
    // The box is opened at 0,0, so a point 5 pixels past its bottom-right corner is still on the
    // picture. There the top byte must stay 0 after Clear and Draw.
    EXPECT_EQ(target.GetPixel(level.box.right + 5, level.box.bottom + 5) >> 24, 0u)
        << "outside the box the game shows through";
    EXPECT_EQ(target.GetPixel(level.box.left, level.box.top), OverlayColours::kEdge);
    // The check-mark column of the checked row holds the text colour; the plain row's does not.
    auto markColumnHas = [&](size_t row, u32 colour) {
        const Rect r = level.rows[row];
        for (i32 y = r.top; y < r.bottom; ++y)
            for (i32 x = r.left; x < r.left + 24; ++x)
                if (target.GetPixel(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(markColumnHas(2, OverlayColours::kText));
    EXPECT_FALSE(markColumnHas(0, OverlayColours::kText));
    EXPECT_TRUE(markColumnHas(1, OverlayColours::kGreyText));
}

TEST_F(OverlayTest, QuestionsAnswerByButtonKeyAndEscape) {
    struct Case {
        const char* what;
        u32 flags;
        std::vector<int> keys;
        int answer;
    };
    // The default button is the first one unless kMbDefButton2 is given. Tab moves from Yes to No
    // and wraps back, and Space presses the focused button. Escape gives the default on Yes/No,
    // here No, but Cancel on OK/Cancel. Y and N answer directly.
    const Case cases[] = {
        {"Enter takes the default No", kMbYesNo | kMbDefButton2, {kVkReturn}, kIdNo},
        {"Left moves to Yes", kMbYesNo | kMbDefButton2, {kVkLeft, kVkReturn}, kIdYes},
        {"Tab wraps around", kMbYesNo, {kVkTab, kVkTab, kVkSpace}, kIdYes},
        {"Y answers Yes", kMbYesNo | kMbDefButton2, {'Y'}, kIdYes},
        {"N answers No", kMbYesNo, {'N'}, kIdNo},
        {"Escape on Yes/No is the default", kMbYesNo | kMbDefButton2, {kVkEscape}, kIdNo},
        {"Escape on OK/Cancel is Cancel", kMbOkCancel, {kVkEscape}, kIdCancel},
        {"OK alone", kMbOk, {kVkReturn}, kIdOk},
    };
    for (const Case& c : cases) {
        QuestionOverlay question({"Are you sure?", "vosk", c.flags}, painter);
        EXPECT_FALSE(question.IsDone());
        for (int vk : c.keys) question.OnKey(vk);
        EXPECT_EQ(question.Answer(), c.answer) << c.what;
    }
}

// An answer needs a press and a release on the same button: pressing Yes and releasing over No
// answers nothing, while a full click on No answers No. ButtonRects lists Yes before No.
TEST_F(OverlayTest, AQuestionIsAnsweredByTheButtonClickedOn) {
    QuestionOverlay question({"first line\nsecond line", "vosk", kMbYesNo}, painter);
    const Rect screen{0, 0, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight};
    EXPECT_TRUE(Inside(question.Box(), screen));
    ASSERT_EQ(question.ButtonRects().size(), 2u);
    const Rect no = question.ButtonRects()[1];
    const Rect yes = question.ButtonRects()[0];
    question.OnMouseButton(CentreX(yes), CentreY(yes), 1, true);
    question.OnMouseButton(CentreX(no), CentreY(no), 1, false);
    EXPECT_FALSE(question.IsDone()) << "released over another button";
    question.OnMouseButton(CentreX(no), CentreY(no), 1, true);
    question.OnMouseButton(CentreX(no), CentreY(no), 1, false);
    EXPECT_EQ(question.Answer(), kIdNo);
}

// Pixels of the rectangle that differ between two pictures of the screen's size.
size_t DifferingIn(const ImageSurface& a, const ImageSurface& b, const Rect& r) {
    // Both pictures must cover r, since each pixel inside it is read from both.
    size_t count = 0;
    for (i32 y = r.top; y < r.bottom; ++y) {
        for (i32 x = r.left; x < r.right; ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) ++count;
        }
    }
    return count;
}

TEST_F(OverlayTest, AQuestionsCaptionIsDrawnInItsOwnCharacters) {
    // "スクリプトエラー", the script error box's caption, in cp932 and in UTF-8.
    const std::string cp932 = "\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x47\x83\x89\x81\x5b";
    const std::string utf8 = "\u30b9\u30af\u30ea\u30d7\u30c8\u30a8\u30e9\u30fc";
    // A text wider than any caption, so the box is the same with and without one.
    const std::string text(70, 'W');
    QuestionOverlay question({text, cp932, kMbOk}, painter);
    ImageSurface shown;
    OverlayPainter::Clear(shown);
    question.Draw(shown);

    // Built with the same text but no caption, it gives the box to compare against, and the two
    // boxes must line up.
    QuestionOverlay untitled({text, "", kMbOk}, painter);
    ASSERT_EQ(untitled.Box().left, question.Box().left);
    ASSERT_EQ(untitled.Box().right, question.Box().right);
    const Rect& title = question.Title();
    // The title rectangle must be as wide as the caption in UTF-8, which holds only if the cp932
    // bytes were converted.
    EXPECT_EQ(title.Width(), painter.TextWidthUtf8(utf8));
    ImageSurface expected, latin;
    OverlayPainter::Clear(expected);
    untitled.Draw(expected);
    OverlayPainter::Clear(latin);
    untitled.Draw(latin);
    // expected is the box without a caption, with the caption drawn in UTF-8 at the title's place
    // in grey. latin is built the same way from the bytes read as cp1252, and is the result the
    // test rules out.
    painter.TextUtf8(expected, title.left, title.top, utf8, OverlayColours::kGreyText);
    // What drawing the bytes one by one in the Western code page gave.
    painter.TextUtf8(latin, title.left, title.top, Cp1252ToUtf8(cp932), OverlayColours::kGreyText);

    // The title row spans the full width of the box, so the comparison covers the caption's whole
    // line and not just its own rectangle.
    const Rect titleRow{question.Box().left, title.top, question.Box().right, title.bottom};
    ImageSurface bare;
    OverlayPainter::Clear(bare);
    untitled.Draw(bare);
    // On the title row, shown must differ from the captionless box, match expected and differ from
    // latin. The last check, over the whole picture, shows that the caption is the only change
    // from the captionless box.
    EXPECT_GT(DifferingIn(shown, bare, titleRow), 0u) << "the caption is drawn";
    EXPECT_EQ(DifferingIn(shown, expected, titleRow), 0u);
    EXPECT_GT(DifferingIn(shown, latin, titleRow), 0u);
    const Rect screen{0, 0, ImageSurface::kScreenWidth, ImageSurface::kScreenHeight};
    EXPECT_EQ(DifferingIn(shown, expected, screen), 0u);
}

}  // namespace
}  // namespace vosk
