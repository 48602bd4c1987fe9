/*
 * Drives SaveLoadMenu through a uitest::PanelWorld that holds a scratch save directory, named
 * pictures, stored settings, a dialog double and a scene double that records loads and saves. The
 * tests check the drawn picture, the slot state and what reaches the scene. WriteSave makes a
 * readable save, plus a thumbnail unless told not to, and sets its write time back so that a
 * smaller age means a newer save. Open runs the opening fade before any input, and Finish runs the
 * closing fade and deletes the panel. The load tests show nothing reaches the scene before then,
 * so every check on loads or saves comes after Finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "core/StringTable.h"
#include "graphics/pictures/PngWriter.h"
#include "platform/VirtualKeys.h"
#include "storystate/SavedGameFile.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/SaveLoadMenu.h"

namespace vosk {
namespace {

using uitest::ColourNear;
using uitest::PixelAt;

// Pixel values the checks compare against: kBase fills both base pictures, kFrame the selection
// frame, kEmpty the picture for a slot with no save, and kThumb every thumbnail WriteSave writes.
constexpr u32 kBase = 0xFF102030;
constexpr u32 kFrame = 0xFFFFFF00;
constexpr u32 kEmpty = 0xFF808080;
constexpr u32 kThumb = 0xFFFF0000;

class SaveLoadMenuTest : public ::testing::Test {
  protected:
    SaveLoadMenuTest() {
        // Each entry gives a picture's name with a size and the one colour the tests look for in
        // it; tests that build their own PanelWorld copy this map.
        world_.pictures = {{"loadBase0.png", {1024, 640, kBase}},
                           {"saveBase0.png", {1024, 640, kBase}},
                           {"saveloadSelect.png", {344, 99, kFrame}},
                           {"notsaved.png", {128, 80, kEmpty}},
                           {"slmenu0.png", {512, 61, 0xFF00FF00}}};
    }

    // A save file that reads whole, header and body.
    static std::string SoundSave(const std::string& comment) {
        // The header and body come from the same encoders the game uses, and the body holds only
        // an empty variables section; the damaged-save test relies on such a file loading.
        std::string body;
        EXPECT_TRUE(DeflateSaveBody("<begin variables>\n<end variables>\n", body));
        return EncodeSaveHeader({kSaveTag, comment, 0}) + body;
    }

    // A sound save and its thumbnail, written `age` seconds ago.
    void WriteSave(int number, const std::string& comment, int age, bool thumbnail = true) {
        // A save number n is slot n % 10 on page n / 10, so 57 is slot 7 of page 5; the paths the
        // tests expect show SaveSlotBaseName(3, false) as vosk0003.
        const std::string name = SaveSlotBaseName(number, false);
        world_.dir.Write(name + ".sav", SoundSave(comment));
        // Setting the write time back by `age` seconds makes the smaller age the newer save, which
        // decides the page load mode opens on.
        std::filesystem::last_write_time(
            world_.dir / (name + ".sav"),
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
        // Without a thumbnail the save stays whole; only its picture is missing.
        if (!thumbnail) return;
        ImageSurface picture;
        uitest::MakeSolid(picture, 128, 80, kThumb);
        ASSERT_TRUE(SaveSurfacePng(&picture, world_.dir / (name + ".png")));
    }

    std::unique_ptr<SaveLoadMenu> Open(SaveMode mode) {
        // The panel ignores clicks while fading, so each test's input must wait until this fade
        // has run.
        auto panel = std::make_unique<SaveLoadMenu>(world_.Env(), mode);
        world_.RunFade(*panel, panel->Fade(), true);
        return panel;
    }

    // Button value 1 is a press, 0 a release and 2 a second press read as a double-click, as the
    // navigator test also uses them; the point (200, 50) inside the slot lies right of the
    // thumbnail.
    void Click(SaveLoadMenu& panel, int slot, bool twice) {
        const Rect r = SaveLoadMenu::SlotRect(slot);
        panel.OnMouse(r.left + 200, r.top + 50, 1, 0);
        panel.OnMouse(r.left + 200, r.top + 50, 0, 0);
        if (!twice) return;
        panel.OnMouse(r.left + 200, r.top + 50, 2, 0);
        panel.OnMouse(r.left + 200, r.top + 50, 0, 0);
    }

    // Closes the panel as the shell does: the fade to its end, then the panel deleted.
    void Finish(std::unique_ptr<SaveLoadMenu>& panel) {
        world_.RunFade(*panel, panel->Fade(), false);
        // IsFinished must hold once the closing fade has run; only after the reset do the scene
        // double's loads and saves hold the panel's action.
        EXPECT_TRUE(panel->IsFinished());
        panel.reset();
    }

    // Scans only the text area, from kTextX to the slot's right edge; a pixel counts as red when
    // its red byte is above 0x90 and its green byte below 0x40, whatever its blue.
    static bool HasRedText(const ImageSurface& picture, const Rect& slot) {
        for (i32 y = slot.top; y < slot.bottom; ++y)
            for (i32 x = slot.left + SaveLoadMenu::kTextX; x < slot.right; ++x) {
                const u32 p = PixelAt(picture, x, y);
                if (((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0x40) return true;
            }
        return false;
    }

    uitest::PanelWorld world_;
};

TEST_F(SaveLoadMenuTest, LoadModeOpensOnTheNewestSavesPageWithThumbnailsAndRedDates) {
    // Save 57 is slot 7 of page 5 and the newest, so load mode opens on page 5 even though 23 sits
    // on page 2.
    WriteSave(23, "older", 500);
    WriteSave(57, "newest", 10);
    WriteSave(51, "", 300, false);  // a save without its thumbnail
    auto panel = Open(SaveMode::Load);
    EXPECT_EQ(panel->page(), 5);
    const ImageSurface& picture = panel->Picture();
    // Samples a point inside the 128 x 80 thumbnail, offset from the slot by kThumbX and kThumbY.
    const auto thumbAt = [&](int slot) {
        const Rect r = SaveLoadMenu::SlotRect(slot);
        return PixelAt(picture, r.left + SaveLoadMenu::kThumbX + 60,
                       r.top + SaveLoadMenu::kThumbY + 40);
    };
    EXPECT_TRUE(ColourNear(thumbAt(7), kThumb));
    EXPECT_TRUE(ColourNear(thumbAt(1), 0xFF000000)) << "a save without its picture, an empty one";
    EXPECT_TRUE(ColourNear(thumbAt(0), kEmpty)) << "no save: not saved";
    EXPECT_TRUE(panel->Slot(1).saveExists);
    EXPECT_TRUE(panel->Slot(1).used) << "a save is whole without its picture";
    EXPECT_EQ(panel->Slot(7).comment, "newest");
    EXPECT_TRUE(HasRedText(picture, SaveLoadMenu::SlotRect(7))) << "the newest date in red";
    EXPECT_FALSE(HasRedText(picture, SaveLoadMenu::SlotRect(1))) << "others in black";
    // A point outside every slot keeps the base picture's colour.
    EXPECT_EQ(PixelAt(picture, 600, 30), kBase);
}

// The date a slot shows is the local time its save file was last written.
TEST_F(SaveLoadMenuTest, ASlotShowsWhenItsSaveWasWritten) {
    WriteSave(34, "dated", 0);
    // tm_mon counts from zero, so 2 shows as month 03; tm_isdst of -1 leaves daylight saving to
    // mktime; the seconds are not shown in dateText.
    std::tm local{};
    local.tm_year = 2024 - 1900, local.tm_mon = 2, local.tm_mday = 5;
    local.tm_hour = 6, local.tm_min = 7, local.tm_sec = 30, local.tm_isdst = -1;
    const auto written = std::chrono::system_clock::from_time_t(std::mktime(&local));
    std::filesystem::last_write_time(world_.dir / (SaveSlotBaseName(34, false) + ".sav"),
                                     std::chrono::file_clock::from_sys(written));
    auto panel = Open(SaveMode::Load);
    // Save 34 is slot 4 on page 3; slot 5 of that page has no save, so it has no red text.
    ASSERT_EQ(panel->page(), 3);
    EXPECT_EQ(panel->Slot(4).dateText, "2024/03/05 06:07");
    EXPECT_TRUE(HasRedText(panel->Picture(), SaveLoadMenu::SlotRect(4))) << "drawn, the newest";
    EXPECT_FALSE(HasRedText(panel->Picture(), SaveLoadMenu::SlotRect(5)));
}

TEST_F(SaveLoadMenuTest, NoSavesOpensLoadModeOnPageZero) {
    auto panel = Open(SaveMode::Load);
    EXPECT_EQ(panel->page(), 0);
    EXPECT_EQ(panel->Newest().onPage0.number, -1);
}

TEST_F(SaveLoadMenuTest, FirstClickSelectsAndDrawsTheFrameDoubleClickLoads) {
    WriteSave(3, "three", 10);
    auto panel = Open(SaveMode::Load);
    ASSERT_EQ(panel->page(), 0);
    const Rect r = SaveLoadMenu::SlotRect(3);
    // Before any click the slot's corner shows the base picture, not the frame.
    EXPECT_EQ(PixelAt(panel->Picture(), r.left + 1, r.top + 1), kBase);
    Click(*panel, 3, false);
    EXPECT_EQ(panel->selected(), 3);
    EXPECT_TRUE(ColourNear(PixelAt(panel->Picture(), r.left + 1, r.top + 1), kFrame));
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Open);
    // Selecting empty slot 4 moves the selection, and slot 3 is redrawn without its frame.
    Click(*panel, 4, false);
    EXPECT_EQ(PixelAt(panel->Picture(), r.left + 1, r.top + 1), kBase) << "the old frame goes";
    // A double-click on a slot that has a save starts the closing fade; the load itself waits for
    // the panel to go.
    Click(*panel, 3, true);
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Closing);
    EXPECT_TRUE(world_.scene.loads.empty()) << "nothing is loaded before the panel is gone";
    Finish(panel);
    ASSERT_EQ(world_.scene.loads.size(), 1u);
    EXPECT_EQ(world_.scene.loads[0], world_.dir / "vosk0003.sav");
    EXPECT_TRUE(world_.scene.saves.empty());
}

// A save file that cannot load (empty, random bytes, a whole header before a body cut in half
// or missing) is listed without date or comment, never as the newest, and is handed to the scene
// like any other, whose refusal the player is told with its file.
TEST_F(SaveLoadMenuTest, ADamagedSaveShowsNoDateAndLoadingItSaysWhy) {
    // Slot 4 is the only save that loads; every other one is written later, so they would be the
    // newest if they loaded.
    WriteSave(4, "sound", 300);
    // An empty file and a file of bytes that are no save header.
    world_.dir.Write("vosk0002.sav", std::string());
    world_.dir.Write("vosk0003.sav", std::string("\x7f\x45\x4c\x46\x02\x01random", 13));
    const std::string whole = SoundSave("cut");
    const size_t headerBytes = EncodeSaveHeader({kSaveTag, "cut", 0}).size();
    // WriteSave first gives slots 5 and 6 a thumbnail and a write time; the file is then replaced
    // by the header with half the body (slot 5) or with no body (slot 6).
    WriteSave(5, "cut", 0);
    world_.dir.Write("vosk0005.sav",
                     whole.substr(0, headerBytes + (whole.size() - headerBytes) / 2));
    WriteSave(6, "cut", 0);
    world_.dir.Write("vosk0006.sav", whole.substr(0, headerBytes));
    // The scene refuses every load, so clicking a damaged slot still reaches the scene and then
    // reports the failure.
    world_.scene.loadWorks = false;
    auto panel = Open(SaveMode::Load);
    ASSERT_EQ(panel->page(), 0);
    EXPECT_EQ(panel->Newest().onPage0.number, 4) << "written later, but none of them loads";
    for (const int slot : {2, 3, 5, 6}) {
        EXPECT_TRUE(panel->Slot(slot).saveExists) << slot;
        EXPECT_FALSE(panel->Slot(slot).written) << slot;
        EXPECT_TRUE(panel->Slot(slot).dateText.empty()) << slot;
        const Rect r = SaveLoadMenu::SlotRect(slot);
        // Every third pixel of the text area is sampled; any pixel other than kBase means a date
        // or comment was drawn.
        for (i32 y = r.top; y < r.bottom; y += 3)
            for (i32 x = r.left + SaveLoadMenu::kTextX; x < r.right; x += 3)
                ASSERT_EQ(PixelAt(panel->Picture(), x, y), kBase) << "no text in slot " << slot;
    }
    Click(*panel, 3, true);
    Finish(panel);
    ASSERT_EQ(world_.scene.loads, std::vector<std::string>{world_.dir / "vosk0003.sav"});
    ASSERT_EQ(world_.failures.size(), 1u);
    EXPECT_NE(world_.failures[0].find(world_.dir / "vosk0003.sav"), std::string::npos);
}

TEST_F(SaveLoadMenuTest, LoadModeDoubleClickOnAnEmptySlotOnlySelects) {
    // Slot 6 on page 0 has no save, so in load mode the double-click can only select it.
    auto panel = Open(SaveMode::Load);
    Click(*panel, 6, true);
    EXPECT_EQ(panel->selected(), 6);
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Open);
}

TEST_F(SaveLoadMenuTest, SaveModeOpensOnTheStoredPageCorrectedAndStored) {
    struct Case {
        int stored, page;
    };
    // Save mode's pages run from 1 to 9: a stored 0 becomes 1, 12 becomes 9, and 4 stands. The
    // corrected value goes back into the settings and into the parameters file as
    // "lastSavePageNumber", a tab, then the page.
    for (const Case c : {Case{0, 1}, Case{4, 4}, Case{12, 9}}) {
        world_.settings.SetLastSavePageNumber(c.stored);
        auto panel = Open(SaveMode::Save);
        EXPECT_EQ(panel->page(), c.page) << c.stored;
        EXPECT_EQ(world_.settings.GetLastSavePageNumber(), c.page);
        const std::vector<u8> file = world_.dir.Read(Parameters::kFileName);
        EXPECT_NE(std::string(file.begin(), file.end())
                      .find("lastSavePageNumber\t" + std::to_string(c.page)),
                  std::string::npos)
            << "the corrected page is saved";
    }
    world_.settings.SetLastSavePageNumber(1);
    auto panel = Open(SaveMode::Save);
    // OnKey's result is checked as the panel gives it: Home at page 1 and End at page 9 return
    // false, while PageUp at page 1 returns true without moving.
    EXPECT_FALSE(panel->OnKey(kVkHome, 0)) << "save mode's first page is 1";
    EXPECT_TRUE(panel->OnKey(kVkPrior, 0));
    EXPECT_EQ(panel->page(), 1);
    EXPECT_TRUE(panel->OnKey(kVkNext, 0));
    EXPECT_EQ(panel->page(), 2);
    EXPECT_TRUE(panel->OnKey(kVkEnd, 0));
    EXPECT_EQ(panel->page(), 9);
    EXPECT_FALSE(panel->OnKey(kVkEnd, 0));
}

TEST_F(SaveLoadMenuTest, SavingAsksForTheCommentAndBeforeOverwritingAnyExistingSave) {
    struct Case {
        const char* name;
        bool save, thumbnail, damaged;
        std::vector<u32> questions;  // the string table's questions asked
    };
    const Case cases[] = {
        {"empty slot", false, false, false, {}},
        {"used slot", true, true, false, {kStrConfirmOverwrite}},
        {"save without thumbnail", true, false, false, {kStrConfirmOverwrite}},
        {"damaged header", true, true, true, {kStrConfirmOverwrite}},
    };
    for (const Case& c : cases) {
        // Each case takes a fresh world, so the questions, the offered comments and the scene's
        // records start empty. Page 3, slot 2 is save 32.
        uitest::PanelWorld world;
        world.pictures = world_.pictures;
        world.settings.SetLastSavePageNumber(3);
        if (c.save) {
            world.dir.Write("vosk0032.sav",
                            c.damaged ? std::string("\x01junk", 5) : SoundSave("old words"));
            if (c.thumbnail) world.dir.Write("vosk0032.png", std::string("not a picture"));
        }
        auto panel = std::make_unique<SaveLoadMenu>(world.Env(), SaveMode::Save);
        world.RunFade(*panel, panel->Fade(), true);
        // Answering No to the overwrite question leaves the panel open with slot 2 still selected;
        // Return then repeats the action, this time with Yes.
        world.answerYes = false;
        Click(*panel, 2, true);
        EXPECT_EQ(world.questions, c.questions) << c.name;
        if (!c.questions.empty()) {
            EXPECT_EQ(panel->Fade().state(), PanelFade::State::Open) << c.name << ": No keeps it";
            EXPECT_EQ(panel->selected(), 2);
            world.answerYes = true;
            panel->OnKey(kVkReturn, 0);
        }
        EXPECT_EQ(panel->Fade().state(), PanelFade::State::Closing) << c.name;
        world.RunFade(*panel, panel->Fade(), false);
        panel.reset();
        ASSERT_EQ(world.scene.saves.size(), 1u) << c.name;
        // The scene double records a save as the save path, the thumbnail path, the comment from
        // the dialog double, and "thumbnail", joined by bars.
        EXPECT_EQ(world.scene.saves[0],
                  world.dir / "vosk0032.sav|" + (world.dir / "vosk0032.png") + "|typed|thumbnail");
        // The comment dialog is given the old save's comment only when its header reads; a damaged
        // or missing save offers an empty one.
        EXPECT_EQ(world.offeredComments.back(), c.save && !c.damaged ? "old words" : "") << c.name;
        // Saving on page 3 leaves the stored page at 3.
        EXPECT_EQ(world.settings.GetLastSavePageNumber(), 3);
    }
}

// Repeats a piece of text.
std::string Times(int count, const std::string& piece) {
    // A count of zero or less gives an empty string.
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// What the dialog gives is read as far as 100 bytes and then widened: "\\" and "#" take two
// bytes each in the save, however many of them the comment has.
TEST_F(SaveLoadMenuTest, CancelledCommentKeepsThePanelOpenAndTheCommentIsWidenedWhole) {
    // The two byte pairs are the widened forms the save gets for "\\" and "#".
    const std::string yen = "\x81\x8F";
    const std::string hash = "\x81\x94";
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"abcdef" + std::string(20, '\\'), "abcdef" + Times(20, yen)},
        {std::string(100, '#'), Times(100, hash)},
        {std::string(50, 'w') + "\x82", std::string(50, 'w')},
        {std::string(150, 'w'), std::string(100, 'w')},
    };
    for (const auto& c : cases) {
        uitest::PanelWorld world;
        world.pictures = world_.pictures;
        world.settings.SetLastSavePageNumber(1);
        // With no typed comment the dialog counts as cancelled, and the double-click leaves the
        // panel open; Return then saves with the comment set below.
        world.typedComment.reset();
        auto panel = std::make_unique<SaveLoadMenu>(world.Env(), SaveMode::Save);
        world.RunFade(*panel, panel->Fade(), true);
        Click(*panel, 0, true);
        EXPECT_EQ(panel->Fade().state(), PanelFade::State::Open) << "cancelled";
        world.typedComment = c.typed;
        panel->OnKey(kVkReturn, 0);
        world.RunFade(*panel, panel->Fade(), false);
        panel.reset();
        ASSERT_EQ(world.scene.saves.size(), 1u);
        EXPECT_NE(world.scene.saves[0].find("|" + c.stored + "|thumbnail"), std::string::npos)
            << c.typed;
    }
}

TEST_F(SaveLoadMenuTest, AFailedSaveIsReported) {
    // The scene refuses the save; slot 5 on page 1 is save 15, and the report names that file.
    world_.scene.saveWorks = false;
    world_.settings.SetLastSavePageNumber(1);
    auto panel = Open(SaveMode::Save);
    Click(*panel, 5, true);
    Finish(panel);
    ASSERT_EQ(world_.failures.size(), 1u);
    EXPECT_NE(world_.failures[0].find("vosk0015.sav"), std::string::npos);
}

TEST_F(SaveLoadMenuTest, AFailedLoadIsReportedWithItsReason) {
    WriteSave(3, "three", 10);
    world_.scene.loadWorks = false;
    auto panel = Open(SaveMode::Load);
    Click(*panel, 3, true);
    Finish(panel);
    ASSERT_EQ(world_.scene.loads.size(), 1u);
    ASSERT_EQ(world_.failures.size(), 1u);
    // The report must equal LoadFailedText built from the save's path and the reason the scene
    // double gives.
    EXPECT_EQ(world_.failures[0],
              LoadFailedText(world_.dir / "vosk0003.sav", "its body is cut short"));
}

// Both modes remember the page the player acted on; save mode opens there next time.
TEST_F(SaveLoadMenuTest, LoadModeAlsoStoresThePageActedOn) {
    // The stored page is 1, but load mode opens on page 4, where save 43 is the newest; acting
    // there stores 4 in the settings and writes it to the parameters file.
    world_.settings.SetLastSavePageNumber(1);
    WriteSave(43, "forty-three", 10);
    auto panel = Open(SaveMode::Load);
    ASSERT_EQ(panel->page(), 4);
    Click(*panel, 3, true);
    Finish(panel);
    EXPECT_EQ(world_.settings.GetLastSavePageNumber(), 4);
    const std::vector<u8> file = world_.dir.Read(Parameters::kFileName);
    EXPECT_NE(std::string(file.begin(), file.end()).find("lastSavePageNumber\t4"),
              std::string::npos);
}

TEST_F(SaveLoadMenuTest, RightClickDuringTheOpeningFadeClosesOnceOpen) {
    WriteSave(3, "three", 10);
    auto panel = std::make_unique<SaveLoadMenu>(world_.Env(), SaveMode::Load);
    // One Update starts the opening fade without finishing it; the right-click is accepted, yet
    // the state stays Opening until the fade ends.
    panel->Update();
    EXPECT_TRUE(panel->OnRightClick());
    EXPECT_EQ(panel->Fade().state(), PanelFade::State::Opening);
    Click(*panel, 3, true);  // ignored while fading
    Finish(panel);
    EXPECT_TRUE(world_.scene.loads.empty());
    EXPECT_EQ(world_.layers.Layers().size(), 0u) << "the layer left with the panel";
}

TEST_F(SaveLoadMenuTest, EscapeAndTheCloseButtonCloseWithoutAction) {
    for (const bool byKey : {true, false}) {
        auto panel = Open(SaveMode::Load);
        if (byKey) {
            EXPECT_TRUE(panel->OnKey(kVkEscape, 0));
        } else {
            // The point (850, 595) lies in command 4's region of SaveLoadCommandAt, and releasing
            // there closes the panel as Escape does.
            panel->OnMouse(850, 595, 1, 0);
            panel->OnMouse(850, 595, 0, 0);
        }
        EXPECT_EQ(panel->Fade().state(), PanelFade::State::Closing) << byKey;
        Finish(panel);
    }
    EXPECT_TRUE(world_.scene.loads.empty());
}

// A comment is shown whole when it fits the two lines under the date, wrapped at its spaces;
// a longer one is cut at a space (one long word anywhere) and ends in an ellipsis. Nothing is
// drawn past the third line's box, where the slot's edge would cut it.
TEST_F(SaveLoadMenuTest, CommentsWrapAtSpacesAndFitTheSlotOrEndInAnEllipsis) {
    // The ellipsis is one byte, so the kept text is the shown text minus its last byte. The five
    // comments go to slots 0 to 4 with ages 100 to 104.
    const std::string ellipsis = "\x85";
    struct Case {
        const char* comment;
        bool whole;
    };
    const Case cases[] = {
        {"sample comment.", true},
        {"Quay at dusk", true},
        {"Mira and Osk watch the lamps on the water", false},
        {"a b c d e f g h i j k l m n o p q r s t u v w x", false},
        {"Supercalifragilisticexpialidociousxx", false},
    };
    for (int slot = 0; slot < 5; ++slot) WriteSave(slot, cases[slot].comment, 100 + slot);
    auto panel = Open(SaveMode::Load);
    ASSERT_EQ(panel->page(), 0);
    for (const Case& c : cases) {
        const std::string comment = c.comment;
        const std::string shown = panel->FitComment(comment);
        if (c.whole) {
            EXPECT_EQ(shown, comment);
            continue;
        }
        ASSERT_GT(shown.size(), ellipsis.size()) << comment;
        ASSERT_EQ(shown.substr(shown.size() - 1), ellipsis) << comment;
        const std::string kept = shown.substr(0, shown.size() - 1);
        EXPECT_EQ(comment.compare(0, kept.size(), kept), 0) << shown;
        if (comment.find(' ') != std::string::npos) {
            EXPECT_EQ(comment[kept.size()], ' ') << "cut at a space: " << shown;
        }
        // Fitting is stable: a kept prefix with its ellipsis fits as it is.
        EXPECT_EQ(panel->FitComment(kept + ellipsis), kept + ellipsis) << "what fits stays";
    }
    // The slots of the long comments: ink in the comment's second line, none below its box.
    const ImageSurface& picture = panel->Picture();
    // Slots 2 to 4 hold the cut comments: rows 52 to 81 of the slot need more than 20 inked
    // pixels, and from row 84 to the slot's bottom there must be none.
    for (int i = 2; i < 5; ++i) {
        const Rect r = SaveLoadMenu::SlotRect(i);
        const auto inked = [&](i32 top, i32 bottom) {
            size_t count = 0;
            for (i32 y = r.top + top; y < r.top + bottom; ++y)
                for (i32 x = r.left + SaveLoadMenu::kTextX; x < r.right; ++x)
                    count += !ColourNear(PixelAt(picture, x, y), kBase);
            return count;
        };
        EXPECT_GT(inked(52, 82), 20u) << "slot " << i;
        EXPECT_EQ(inked(84, r.bottom - r.top), 0u) << "slot " << i;
    }
}

// The page indicator keeps to its 120 x 40 area, in both modes, however wide its picture: the
// button bar beside it is repainted from the clean page and would erase the marks past it.
TEST_F(SaveLoadMenuTest, ThePageIndicatorKeepsToItsAreaBesideTheButtonBar) {
    constexpr u32 kMarks = 0xFF00C0C0;
    for (const SaveMode mode : {SaveMode::Load, SaveMode::Save}) {
        SCOPED_TRACE(mode == SaveMode::Load ? "load" : "save");
        world_.settings.SetLastSavePageNumber(1);
        // Both pictures are 162 wide, wider than the 120-pixel area, so only clipping keeps them
        // inside it.
        world_.pictures["slpage00.png"] = {162, 40, kMarks};
        world_.pictures["slpage01.png"] = {162, 40, kMarks};
        auto panel = Open(mode);
        const ImageSurface& picture = panel->Picture();
        // The indicator starts at x 380 in load mode and 422 in save mode; in both it must stop at
        // column 499, which is 380 + 120 - 1, and at row 619.
        const i32 left = mode == SaveMode::Load ? 380 : 422;
        EXPECT_TRUE(ColourNear(PixelAt(picture, left, 590), kMarks));
        EXPECT_TRUE(ColourNear(PixelAt(picture, 499, 619), kMarks)) << "the area's last column";
        EXPECT_FALSE(ColourNear(PixelAt(picture, 500, 590), kMarks)) << "nothing past it";
        EXPECT_FALSE(ColourNear(PixelAt(picture, 380, 620), kMarks)) << "nor below";
        panel->OnKey(kVkEscape, 0);
        Finish(panel);
    }
}

}  // namespace
}  // namespace vosk
