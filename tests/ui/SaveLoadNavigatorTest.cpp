/*
 * Tests the save/load panel's logic without drawing: SaveLoadCommandAt maps a pointer position to
 * a command number, and FindNewestSaves with PageOfNewestSave finds the newest save that loads and
 * the page to open on. SaveLoadNavigator turns mouse commands and keys into PanelOutcome values:
 * selected, act, page changed or close. The navigator keeps a page and a selected slot, with -1
 * for no selection, and both its mouse and key handling read and change them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ui/SaveLoadNavigator.h"

namespace vosk {
namespace {

using Kind = PanelOutcome::Kind;

TEST(SaveLoadNavigator, CommandsUnderThePointer) {
    struct Case {
        int x, y, command;
    };
    // Commands 100 to 104 are the left column of slots, starting at x 144, and 105 to 109 the
    // right column, starting at x 538. Slot 0 spans x 144 to 487 and y 48 to 146, with a gap
    // before slot 1 at y 154. Commands 2, 3 and 4 lie along the bottom row, and anywhere else
    // gives 0.
    const Case cases[] = {
        {144, 48, 100},  {487, 146, 100}, {488, 100, 0},   {300, 147, 0},   {300, 154, 101},
        {200, 569, 104}, {538, 48, 105},  {881, 569, 109}, {600, 400, 108}, {532, 580, 2},
        {661, 611, 2},   {662, 590, 3},   {800, 590, 4},   {893, 611, 4},   {894, 590, 0},
        {520, 590, 0},   {10, 10, 0},     {540, 612, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveLoadCommandAt(c.x, c.y), c.command) << c.x << "," << c.y;
}

TEST(SaveLoadNavigator, NewestSaves) {
    struct Case {
        std::map<int, std::time_t> saves;
        std::set<int> unloadable;
        int page0, others, page;
    };
    // Each case gives the page-0 newest, the newest on other pages, and the page to open. Save 0
    // never counts, and a tie goes to the higher number. The page comes from the newer of the two,
    // or 0 if there is none: with 2 at 300 and 71 at 250, page 0 wins.
    const Case cases[] = {
        {{}, {}, -1, -1, 0},
        {{{0, 900}, {2, 100}}, {}, 2, -1, 0},  // number 0 never counts
        {{{2, 100}, {5, 100}}, {}, 5, -1, 0},  // the higher number wins a tie
        {{{2, 300}, {45, 200}, {71, 250}}, {}, 2, 71, 0},
        {{{2, 100}, {45, 200}, {71, 150}}, {}, 2, 45, 4},
        {{{99, 10}}, {}, -1, 99, 9},
        // A save that cannot load is never the newest, however late it was written.
        {{{2, 100}, {3, 900}, {45, 200}, {71, 950}}, {3, 71}, 2, 45, 4},
        {{{3, 900}, {5, 100}, {71, 950}}, {3, 5, 71}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        std::set<int> asked;
        // The first callback gives a save's write time, or nullopt when there is no save; the
        // second says whether it loads and records every number it was asked about.
        const NewestSaves newest = FindNewestSaves(
            [&](int number) -> std::optional<std::time_t> {
                const auto it = c.saves.find(number);
                if (it == c.saves.end()) return std::nullopt;
                return it->second;
            },
            [&](int number) {
                asked.insert(number);
                return c.unloadable.count(number) == 0;
            });
        for (const int number : asked)
            EXPECT_TRUE(c.unloadable.count(number) || number == newest.onPage0.number ||
                        number == newest.onOtherPages.number)
                << number << ": only saves newer than the newest that loads are read";
        EXPECT_EQ(newest.onPage0.number, c.page0);
        EXPECT_EQ(newest.onOtherPages.number, c.others);
        EXPECT_EQ(PageOfNewestSave(newest.onPage0, newest.onOtherPages), c.page);
    }
}

TEST(SaveLoadNavigator, ClickSelectsDoubleClickActs) {
    SaveLoadNavigator save(SaveMode::Save, 3);
    // Press 1 then release 0 selects slot 2; press 2 then release acts on it.
    EXPECT_EQ(save.OnMouse(102, 1), PanelOutcome{});
    EXPECT_EQ(save.OnMouse(102, 0), (PanelOutcome{Kind::Selected, 2}));
    EXPECT_EQ(save.OnMouse(102, 2), PanelOutcome{});
    EXPECT_EQ(save.OnMouse(102, 0), (PanelOutcome{Kind::Act, 2}));
    // A press on one slot released over another does nothing.
    EXPECT_EQ(save.OnMouse(103, 1), PanelOutcome{});
    EXPECT_EQ(save.OnMouse(104, 0), PanelOutcome{});
    EXPECT_EQ(save.selected(), 2);
}

TEST(SaveLoadNavigator, LoadNeverActsOnAnEmptySlot) {
    // SetHasSaveFile marks slot 4 as holding a save. Slot 1 has none, so in load mode both a
    // double-click and Enter only select it.
    SaveLoadNavigator load(SaveMode::Load, 0);
    load.SetHasSaveFile(4, true);
    load.OnMouse(101, 2);
    EXPECT_EQ(load.OnMouse(101, 0), (PanelOutcome{Kind::Selected, 1}));
    EXPECT_EQ(load.OnKey(PanelKey::Enter), (PanelOutcome{Kind::Selected, 1}));
    load.OnMouse(104, 2);
    EXPECT_EQ(load.OnMouse(104, 0), (PanelOutcome{Kind::Act, 4}));
}

TEST(SaveLoadNavigator, Keys) {
    struct Case {
        SaveMode mode;
        int page;
        PanelKey key;
        PanelOutcome outcome;
        int pageAfter, selectedAfter;
    };
    // Home goes to the mode's first page (1 in save mode, 0 in load mode), End to 9, and PageUp or
    // PageDown one step; a move that changes nothing gives an empty outcome. With no selection,
    // Left picks slot 9 and Down slot 0.
    const Case cases[] = {
        {SaveMode::Save, 1, PanelKey::Home, {}, 1, -1},
        {SaveMode::Save, 5, PanelKey::Home, {Kind::PageChanged, -1}, 1, -1},
        {SaveMode::Load, 5, PanelKey::Home, {Kind::PageChanged, -1}, 0, -1},
        {SaveMode::Load, 9, PanelKey::End, {}, 9, -1},
        {SaveMode::Load, 2, PanelKey::End, {Kind::PageChanged, -1}, 9, -1},
        {SaveMode::Save, 1, PanelKey::PageUp, {}, 1, -1},
        {SaveMode::Load, 1, PanelKey::PageUp, {Kind::PageChanged, -1}, 0, -1},
        {SaveMode::Load, 9, PanelKey::PageDown, {}, 9, -1},
        {SaveMode::Load, 3, PanelKey::PageDown, {Kind::PageChanged, -1}, 4, -1},
        {SaveMode::Load, 3, PanelKey::Escape, {Kind::Close, -1}, 3, -1},
        {SaveMode::Load, 3, PanelKey::Enter, {}, 3, -1},
        {SaveMode::Load, 3, PanelKey::Left, {Kind::Selected, 9}, 3, 9},
        {SaveMode::Load, 3, PanelKey::Down, {Kind::Selected, 0}, 3, 0},
        {SaveMode::Save, 0, PanelKey::Home, {}, 1, -1},  // save mode cannot open on page 0
    };
    for (const Case& c : cases) {
        SaveLoadNavigator nav(c.mode, c.page);
        EXPECT_EQ(nav.OnKey(c.key), c.outcome) << static_cast<int>(c.key) << " on " << c.page;
        EXPECT_EQ(nav.page(), c.pageAfter) << static_cast<int>(c.key) << " on " << c.page;
        EXPECT_EQ(nav.selected(), c.selectedAfter) << static_cast<int>(c.key);
    }
}

TEST(SaveLoadNavigator, EnterActsOnTheSelectionAndPagesClearIt) {
    // Right from no selection picks slot 0, then slot 5 in the other column; Enter acts on slot 5,
    // and the page change that follows clears the selection.
    SaveLoadNavigator save(SaveMode::Save, 2);
    EXPECT_EQ(save.OnKey(PanelKey::Right), (PanelOutcome{Kind::Selected, 0}));
    EXPECT_EQ(save.OnKey(PanelKey::Right), (PanelOutcome{Kind::Selected, 5}));
    EXPECT_EQ(save.OnKey(PanelKey::Enter), (PanelOutcome{Kind::Act, 5}));
    save.OnKey(PanelKey::PageDown);
    EXPECT_EQ(save.selected(), -1);
    EXPECT_EQ(save.page(), 3);
}

}  // namespace
}  // namespace vosk
