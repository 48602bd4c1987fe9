/*
 * Builds and drives the save/load panel. BuildPage probes the page's slot files and draws the base
 * picture, thumbnails, dates and comments into panel_. It keeps that bare page in clean_ and then
 * lays the indicator and buttons over it. Input passes the fade's gate to the navigator, and Apply
 * turns each outcome into a redraw, a page rebuild, a close, or Act. Act gathers the comment and
 * the overwrite answer and closes. The real save or load waits for HandOver in the destructor,
 * after the layer is hidden.
 */
#include "ui/SaveLoadMenu.h"

#include <algorithm>
#include <cstdio>

#include "core/StringTable.h"
#include "core/Variable.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "platform/VirtualKeys.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"
#include "ui/SaveCommentText.h"
#include "ui/SaveThumbnail.h"

namespace vosk {
namespace {

constexpr int kColumnHeight = 5;
// Five rows share these tops and bottoms in both columns.
constexpr i32 kSlotTops[] = {48, 154, 260, 366, 472};
constexpr i32 kSlotBottoms[] = {147, 252, 358, 464, 570};
constexpr i32 kColumnLefts[] = {144, 538};
constexpr i32 kColumnRights[] = {488, 882};
constexpr Rect kButtonBar{512, 580, 1024, 640};
// Parts of the button picture blanked when their button cannot act.
constexpr Rect kPreviousButton{0, 0, 128, 34};
constexpr Rect kNextButton{176, 0, 280, 34};
// Save mode never reaches page 0, so the indicator's first mark is cut off.
constexpr i32 kPage0MarkWidth = 42;
constexpr i32 kIndicatorLoadX = 380;
constexpr i32 kIndicatorWidth = 120;
constexpr i32 kIndicatorHeight = 40;
constexpr u32 kOpaqueBlue = 0xFF0000FF;
constexpr u32 kHalfWhite = 0x80FFFFFF;
constexpr u32 kRedColorRef = 0x0000FF;
constexpr u32 kEmptyThumbnail = 0x000000;
constexpr const char* kDefaultComment = "sample comment.";
// The slot's text column: 20-pixel characters on a 26-pixel pitch, each line's box 30 pixels
// with the ruby row above it, so a 99-pixel slot holds the date and two lines of comment.
constexpr i32 kTextLinePitch = 26;
constexpr i32 kCommentLines = 2;
// 488 - 144 - 152 gives 192 pixels, the width comments are measured in.
constexpr i32 kTextColumnWidth = kColumnRights[0] - kColumnLefts[0] - SaveLoadMenu::kTextX;
constexpr const char* kEllipsis = "\x85";  // cp1252

// Keys outside these ten give no key, and OnKey then reports them unhandled.
std::optional<PanelKey> PanelKeyOf(int vk) {
    switch (vk) {
        case kVkReturn:
            return PanelKey::Enter;
        case kVkEscape:
            return PanelKey::Escape;
        case kVkPrior:
            return PanelKey::PageUp;
        case kVkNext:
            return PanelKey::PageDown;
        case kVkHome:
            return PanelKey::Home;
        case kVkEnd:
            return PanelKey::End;
        case kVkLeft:
            return PanelKey::Left;
        case kVkRight:
            return PanelKey::Right;
        case kVkUp:
            return PanelKey::Up;
        case kVkDown:
            return PanelKey::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Slots 0-4 fill the left column and 5-9 the right. For example, slot 7 is column 1, row 2: {538,
// 260, 882, 358}.
Rect SaveLoadMenu::SlotRect(int slot) {
    const int column = slot / kColumnHeight;
    const int row = slot % kColumnHeight;
    return Rect{kColumnLefts[column], kSlotTops[row], kColumnRights[column], kSlotBottoms[row]};
}

SaveLoadMenu::SaveLoadMenu(SystemPanelEnvironment env, SaveMode mode)
    : SystemMenu(std::move(env)), nav_(mode, 0) {
    // The newest saves are looked up once, through callbacks that read a slot's write time and
    // whether its file is in use. DrawSlot paints their dates red.
    newest_ = FindNewestSaves(
        [this](int number) { return SaveFileWrittenAt(SlotPath(number, ".sav")); },
        [this](int number) { return ProbeSaveSlot(SlotPath(number, ".sav")).used; });
    // Load mode opens on the page holding the newest save.
    int page = PageOfNewestSave(newest_.onPage0, newest_.onOtherPages);
    if (mode == SaveMode::Save) {
        const i32 stored = env_.parameters ? env_.parameters->GetLastSavePageNumber() : 0;
        // Save mode uses the stored page, clamped instead. A corrected value is written back and
        // saved, so the next opening agrees.
        page = ClampLastSavePage(stored);
        if (page != stored && env_.parameters) {
            env_.parameters->SetLastSavePageNumber(page);
            env_.parameters->SaveOrReport();
        }
    }
    // The navigator is rebuilt here because the member initialiser could only give it page 0
    // before the page was known.
    nav_ = SaveLoadNavigator(mode, page);
    BuildPage(nav_.page());
}

SaveLoadMenu::~SaveLoadMenu() {
    // The layer goes before the hand-over, so that a save's thumbnail shows the game alone.
    HideLayer();
    // act_ is set only by Act, so a panel closed without a confirmed slot hands nothing over.
    if (act_) HandOver();
}

bool SaveLoadMenu::AppendEdition() const {
    return env_.gameStore && ReadsAppendPlaying(*env_.gameStore);
}

std::string SaveLoadMenu::SlotPath(int number, const char* extension) const {
    const std::string name = SaveSlotBaseName(number, AppendEdition());
    // An unnamed slot gives an empty path, which Act treats as nothing to do.
    return name.empty() ? std::string() : env_.saveFolder + name + extension;
}

void SaveLoadMenu::BuildPage(int page) {
    // The page is redrawn from scratch, so no selection frame is on it any more.
    shownSelection_ = -1;
    for (int slot = 0; slot < kSlotsPerPage; ++slot) {
        const int number = SaveSlotNumber(page, slot);
        slots_[static_cast<size_t>(slot)] = ProbeSaveSlot(SlotPath(number, ".sav"));
        // The navigator learns which slots hold a save file. In load mode only those can be acted
        // on.
        nav_.SetHasSaveFile(slot, slots_[static_cast<size_t>(slot)].saveExists);
    }
    LoadPagePictures();
    for (int slot = 0; slot < kSlotsPerPage; ++slot) DrawSlot(slot);
    (void)clean_.CopyFrom(&panel_);
    ShowLayer();
    DrawIndicatorAndButtons();
    Invalidate(nullptr);
}

void SaveLoadMenu::LoadPagePictures() {
    const char* edition = AppendEdition() ? "1" : "0";
    const std::string base =
        std::string(mode() == SaveMode::Save ? "saveBase" : "loadBase") + edition + ".png";
    // The blue shows only where the base picture does not cover the panel, or when that picture
    // fails to load.
    FillStandIn(panel_, kOpaqueBlue);
    ImageSurface picture;
    if (LoadPicture(picture, base)) Blit(&panel_, &picture, nullptr, 0, 0);
    panel_.MakeOpaque(nullptr);
    if (!LoadPicture(frame_, "saveloadSelect.png")) FillStandIn(frame_, kHalfWhite);
    if (!LoadPicture(buttons_, std::string("slmenu") + edition + ".png"))
        FillStandIn(buttons_, kHalfWhite);
    // A page button that cannot move is blanked out of the button picture. In save mode,
    // PreviousPage is passed the mode because that mode never reaches page 0.
    if (PreviousPage(page(), mode()) == page()) buttons_.Fill(&kPreviousButton, 0, 0);
    if (NextPage(page()) == page()) buttons_.Fill(&kNextButton, 0, 0);
    char name[32];
    // For example, edition 1 on page 3 gives "slpage13.png". A failed load leaves indicator_
    // unready, and DrawIndicatorAndButtons then skips it.
    std::snprintf(name, sizeof name, "slpage%s%d.png", edition, page());
    (void)LoadPicture(indicator_, name);
}

void SaveLoadMenu::DrawSlot(int slot) {
    const SaveSlotInfo& info = slots_[static_cast<size_t>(slot)];
    const Rect area = SlotRect(slot);
    const int number = SaveSlotNumber(page(), slot);
    const Point at{area.left + kThumbX, area.top + kThumbY};
    const Rect placed{at.x, at.y, at.x + kSaveThumbnailWidth, at.y + kSaveThumbnailHeight};
    ImageSurface thumb;
    // A thumbnail shows only when the save exists, its PNG loads and the surface is ready.
    const bool shown =
        info.saveExists && LoadPng(&thumb, SlotPath(number, ".png")) && thumb.IsReady();
    if (!shown && info.saveExists) {
        // A save without its picture is still a save: an empty picture, never "not saved".
        panel_.Fill(&placed, kEmptyThumbnail, 255);
    } else {
        // Only slots without a save reach the "notsaved" picture.
        if (!shown) (void)LoadPicture(thumb, "notsaved.png");
        const Rect part{0, 0, kSaveThumbnailWidth, kSaveThumbnailHeight};
        if (thumb.IsReady()) AlphaBlit(&panel_, &thumb, &part, &at);
    }
    panel_.MakeOpaque(&placed);
    // Slots not marked written stop after the thumbnail, with no date or comment.
    if (!info.written) return;
    const Rect clip{area.left + kTextX, area.top, area.right, area.bottom};
    // The stored comment is first turned into the drawer's text, then shortened to the two lines.
    const std::string comment =
        info.comment.empty() ? std::string() : FitComment(SaveCommentForDisplay(info.comment));
    text_.SetCanvas(&panel_, &clip);
    text_.SetFont(20, 10);
    text_.SetLinePitch(kTextLinePitch);
    text_.SetEscapes(false);
    // The field is narrow: a drop shadow would cost the date its last digit.
    text_.SetShadow(false);
    // A slot counts as newest when it holds either the newest save on page 0 or the newest on the
    // other pages.
    const bool newest = number == newest_.onPage0.number || number == newest_.onOtherPages.number;
    text_.SetColor(newest ? kRedColorRef : 0);
    text_.ResetCursor();
    text_.SetText(info.dateText);
    text_.InterpretText(true, true, nullptr, true);
    if (comment.empty()) return;
    // The comment starts on the line under the date. Word wrap is on only for the comment, and it
    // is reset after because text_ is shared with CommentLines.
    text_.NewLine();
    text_.SetWordWrap(true);
    text_.SetText(comment);
    text_.InterpretText(true, true, nullptr, true);
    text_.SetWordWrap(false);
}

i32 SaveLoadMenu::CommentLines(const std::string& shown) {
    // Five pitches (130 pixels) leave room past the allowed two lines, so an overflow shows in the
    // count.
    const i32 height = kTextLinePitch * (kCommentLines + 3);
    // measure_ is created once, on first use. If it cannot be made, the result is 0, and
    // FitComment then keeps the text whole.
    if (!measure_.IsReady() && !measure_.Create(kTextColumnWidth, height, 32)) return 0;
    const Rect column{0, 0, kTextColumnWidth, height};
    text_.SetCanvas(&measure_, &column);
    text_.SetFont(20, 10);
    text_.SetLinePitch(kTextLinePitch);
    text_.SetEscapes(false);
    text_.SetShadow(false);
    text_.SetWordWrap(true);
    text_.ResetCursor();
    text_.SetText(shown);
    text_.InterpretText(true, true, nullptr, true);
    text_.SetWordWrap(false);
    // The drawer's start y divided by the pitch, plus one: for example, 52 gives 3 lines, which is
    // one too many.
    return text_.GetStartY() / kTextLinePitch + 1;
}

std::string SaveLoadMenu::FitComment(const std::string& shown) {
    if (CommentLines(shown) <= kCommentLines) return shown;
    // The first pass cuts only at spaces and the second at any byte. Each pass tries the longest
    // prefix first, so the first prefix that fits keeps the most text.
    for (const bool anywhere : {false, true}) {
        // cut runs from size - 1 down to 1, so every prefix tried keeps at least its first byte.
        for (size_t cut = shown.size(); cut-- > 1;) {
            if (!anywhere && shown[cut] != ' ') continue;
            std::string shorter = shown.substr(0, cut);
            while (!shorter.empty() && shorter.back() == ' ') shorter.pop_back();
            if (shorter.empty()) continue;
            shorter += kEllipsis;
            if (CommentLines(shorter) <= kCommentLines) return shorter;
        }
    }
    // If no prefix fits, the ellipsis stands alone.
    return kEllipsis;
}

void SaveLoadMenu::DrawIndicatorAndButtons() {
    const bool save = mode() == SaveMode::Save;
    // Save mode starts 42 pixels to the right, so the page-0 mark is cut off.
    const i32 x = save ? kIndicatorLoadX + kPage0MarkWidth : kIndicatorLoadX;
    if (indicator_.IsReady()) {
        // Never past its area: the button bar beside it is repainted from the clean page, and
        // would take with it whatever a wider picture drew there.
        const i32 left = save ? kPage0MarkWidth : 0;
        // In save mode the part is x 42 to 120 drawn at 422, so in both modes the indicator ends
        // at x 500.
        const Rect part{left, 0, std::min(indicator_.GetWidth(), kIndicatorWidth),
                        std::min(indicator_.GetHeight(), kIndicatorHeight)};
        const Point at{x, kIndicatorY};
        AlphaBlit(&panel_, &indicator_, &part, &at);
    }
    const Rect indicatorArea{x, kIndicatorY, x + kIndicatorWidth, kIndicatorY + kIndicatorHeight};
    Invalidate(&indicatorArea);
    // The bar is restored from clean_ first, so the translucent buttons never stack on an earlier
    // drawing of themselves.
    Blit(&panel_, &clean_, &kButtonBar, kButtonBar.left, kButtonBar.top);
    // The picture is one row taller because the buttons sit at y 579, one row above the bar. It
    // then still ends at 640.
    const Rect bar{0, 0, kButtonBar.Width(), kButtonBar.Height() + 1};
    const Point at{kButtonsX, kButtonsY};
    AlphaBlit(&panel_, &buttons_, &bar, &at);
    panel_.MakeOpaque(&kButtonBar);
    Invalidate(&kButtonBar);
}

void SaveLoadMenu::ShowSelection(int slot) {
    // The old frame is erased by copying that slot back from clean_.
    if (shownSelection_ >= 0) {
        const Rect old = SlotRect(shownSelection_);
        Blit(&panel_, &clean_, &old, old.left, old.top);
        Invalidate(&old);
    }
    shownSelection_ = slot;
    // A slot of -1 only clears the frame.
    if (slot < 0) return;
    const Rect area = SlotRect(slot);
    const Rect part{0, 0, area.Width(), area.Height()};
    const Point at{area.left, area.top};
    AlphaBlit(&panel_, &frame_, &part, &at);
    panel_.MakeOpaque(&area);
    Invalidate(&area);
}

bool SaveLoadMenu::OnMouse(int x, int y, int state, int /*move*/) {
    // Once the fade has finished, mouse events are consumed and do nothing.
    if (fade_.finished()) return true;
    if (!fade_.acceptsInput()) {
        // During a fade, a mouse event only runs Update and is consumed.
        Update();
        return true;
    }
    Apply(nav_.OnMouse(SaveLoadCommandAt(x, y), state));
    return true;
}

bool SaveLoadMenu::OnKey(int vk, i64 /*keyData*/) {
    // Keys are left unhandled during a fade.
    if (!fade_.acceptsInput()) return false;
    const std::optional<PanelKey> key = PanelKeyOf(vk);
    if (!key) return false;
    const PanelOutcome outcome = nav_.OnKey(*key);
    // Home or End that change nothing are reported unhandled. Other mapped keys are consumed even
    // when nothing happens.
    if (outcome.kind == PanelOutcome::Kind::Nothing &&
        (*key == PanelKey::Home || *key == PanelKey::End))
        return false;
    Apply(outcome);
    return true;
}

void SaveLoadMenu::Apply(const PanelOutcome& outcome) {
    switch (outcome.kind) {
        case PanelOutcome::Kind::Nothing:
            // A page button that cannot move still drops the selection.
            if (nav_.selected() < 0 && shownSelection_ >= 0) ShowSelection(-1);
            return;
        case PanelOutcome::Kind::PageChanged:
            // A new page is probed and drawn again in full.
            BuildPage(nav_.page());
            return;
        case PanelOutcome::Kind::Selected:
            ShowSelection(outcome.slot);
            return;
        case PanelOutcome::Kind::Act:
            // The frame marks the slot before Act asks its questions.
            ShowSelection(outcome.slot);
            Act(outcome.slot);
            return;
        case PanelOutcome::Kind::Close:
            fade_.Close();
            return;
    }
}

void SaveLoadMenu::Act(int slot) {
    const int number = SaveSlotNumber(page(), slot);
    savePath_ = SlotPath(number, ".sav");
    thumbPath_ = SlotPath(number, ".png");
    // Load mode keeps this default comment. Save mode replaces it with the typed text.
    comment_ = kDefaultComment;
    // An empty path leaves act_ false, so nothing is handed over and the panel stays open.
    if (savePath_.empty()) return;
    if (mode() == SaveMode::Save) {
        const SaveSlotInfo& info = slots_[static_cast<size_t>(slot)];
        // Without a comment prompt, save mode cannot act.
        if (!env_.askComment) return;
        // The prompt opens on the slot's filtered comment. A cancelled prompt leaves the panel
        // open.
        const std::optional<std::string> typed = env_.askComment(FilterSaveComment(info.comment));
        if (!typed) return;
        comment_ = FilterSaveComment(*typed);
        // When the slot needs the overwrite question, a missing prompt or a No abandons the save
        // and the panel stays open.
        if (SaveNeedsOverwriteQuestion(info) &&
            !(env_.askYesNo && env_.askYesNo(kStrConfirmOverwrite)))
            return;
    }
    // Both modes remember the page acted on.
    if (env_.parameters) (void)env_.parameters->SetLastSavePageNumber(page());
    act_ = true;
    // act_ is set before the close, so the destructor's HandOver carries out the save or load once
    // the fade is over.
    fade_.Close();
}

void SaveLoadMenu::HandOver() {
    // With no current scene, the save or load is dropped silently.
    Scene* scene = env_.currentScene ? env_.currentScene() : nullptr;
    if (!scene) return;
    if (mode() == SaveMode::Load) {
        // A refused save changes nothing: the game (or the title) goes on where it was.
        if (!scene->LoadGame(savePath_) && env_.reportFailure)
            env_.reportFailure(LoadFailedText(savePath_, scene->LoadError()));
        return;
    }
    std::unique_ptr<ImageSurface> thumbnail;
    if (env_.layers) {
        // The thumbnail is made of the layers inside the scene's capture scope. Without layers, a
        // null thumbnail is passed on.
        const FrameCaptureScope capture(scene);
        thumbnail = MakeSaveThumbnail(*env_.layers);
    }
    // A failed save is reported only when a failure reporter is set.
    if (!scene->SaveGame(savePath_, thumbPath_, comment_, thumbnail.get(), -1) &&
        env_.reportFailure)
        env_.reportFailure(SaveFailedText(savePath_));
}

}  // namespace vosk
