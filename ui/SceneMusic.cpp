/*
 * Runs the music room. Build loads the page pictures, digit strips and meter strip, and ShowPage
 * swaps the background and hover pictures per page. Keys, the pointer and buttons lead to the
 * Select*, Play*, Stop and page operations. Button clicks are only recorded, and Update carries
 * them out once the fade clock has moved. Update also follows the playing channel, advances to the
 * next track when the channel empties, and redraws the time, track number and level meter. The
 * meter reads a byte ring that playback fills through record_, and access to it is guarded by
 * record_.ringLock.
 */
#include "ui/SceneMusic.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "platform/VirtualKeys.h"
#include "ui/MusicTrackTable.h"

namespace vosk {
namespace {

struct ButtonSpec {
    const char* name;
    Rect area;  // right and bottom exclusive
};

// In the order of SceneMusic::Button.
constexpr std::array<ButtonSpec, 8> kButtons = {{
    {"Mode", {96, 570, 448, 612}},
    {"Exit", {844, 570, 946, 612}},
    {"Prev", {688, 160, 736, 208}},
    {"Play", {752, 160, 800, 208}},
    {"Next", {880, 160, 928, 208}},
    {"Stop", {816, 160, 864, 208}},
    {"PrevPage", {600, 570, 720, 612}},
    {"NextPage", {720, 570, 844, 612}},
}};

// 512 pixels high at 32 per row, so the list holds 16 rows; OnMouse turns a y inside it into a row
// index.
constexpr Rect kTrackList{110, 34, 584, 546};
constexpr i32 kRowHeight = 32;
constexpr i32 kHighlightLeft = 156;
constexpr i32 kHighlightRight = 584;
constexpr u32 kHighlightColour = 0x404040;
constexpr u32 kHighlightAlpha = 128;
constexpr i32 kNoteX = 99;
constexpr i32 kNoteY = 40;
constexpr Rect kDisplay{760, 36, 960, 140};
constexpr i32 kMinutesX = 769;
constexpr i32 kSecondsX = 865;
constexpr i32 kTimeY = 81;
constexpr i32 kNumberX = 896;
constexpr i32 kNumberY = 39;
constexpr i32 kDigitCells = 11;  // 0-9 and a blank cell
constexpr int kBlankCell = 10;
constexpr int kOpenPage = 0;
// The page that SelectNext and FollowTrack never move into; both send the selection or playback
// back to page 0 instead.
constexpr int kModePage = 2;

// Example: row 2 gives a band from (156, 98) to (584, 130), covering only the title part of the
// row.
Rect RowBand(int row) {
    const i32 top = kTrackList.top + kRowHeight * row;
    return {kHighlightLeft, top, kHighlightRight, top + kRowHeight};
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

SceneMusic::SceneMusic() : SceneMusic(ProcessMenuEnvironment(), MakeChannelPlayback()) {}

SceneMusic::SceneMusic(MenuSceneEnvironment env, std::unique_ptr<MusicPlayback> playback)
    : MenuScene(std::move(env)), playback_(std::move(playback)), ring_(kRingBytes, 0) {
    Build();
}

// The buttons leave the widget manager first, then the channel fades out. The record's ring
// pointer is then cleared under the ring lock, so the record no longer points into ring_ once it
// is freed.
SceneMusic::~SceneMusic() {
    for (GUIComponent& button : buttons_) Gui().Remove(&button);
    ReleaseChannel();
    std::lock_guard lock(record_.ringLock);
    record_.meterEnabled = 0;
    record_.ring = nullptr;
    record_.ringSize = 0;
}

// On a failed load, the surface becomes a blank picture of the given size, so later blits and size
// arithmetic still work. A missing digit strip still yields 352 / 11 = 32 pixel cells.
void SceneMusic::LoadOrBlank(ImageSurface& surface, const std::string& name, i32 width,
                             i32 height) {
    if (LoadPictureFromArchive(&surface, Env().pictureSlot, name, true)) return;
    (void)surface.Create(width, height, 32);
    surface.Clear();
}

// The record is pointed at ring_ before anything is attached to a channel, so every append has a
// buffer of kRingBytes.
void SceneMusic::Build() {
    record_.meterEnabled = 1;
    record_.ring = ring_.data();
    record_.ringSize = kRingBytes;

    constexpr i32 w = ImageSurface::kScreenWidth;
    constexpr i32 h = ImageSurface::kScreenHeight;
    (void)EditablePicture().Create(w, h, 32);
    EditablePicture().Clear();
    (void)hover_.Create(w, h, 32);
    hover_.Clear();
    (void)EditableOverlay().Create(w, h, 32);
    EditableOverlay().Clear();
    LoadOrBlank(meterStrip_, "MusicLevelMeter.png", 1, 100);
    LoadOrBlank(largeDigits_, "musicLargeFont.png", 352, 48);
    LoadOrBlank(smallDigits_, "musicSmallFont.png", 176, 16);
    LoadOrBlank(note_, "musicNote.png", 10, 15);
    ListLayers();

    for (size_t i = 0; i < kButtons.size(); ++i)
        AddButton(buttons_[i], buttonImages_[i], kButtons[i].name, kButtons[i].area, hover_);
    // Nothing in the room offers the third page.
    buttons_[kMode].SetEnabled(false);
    FinishBuild();
    // page_ starts at -1, so this first call passes the same-page check and loads page 0.
    ShowPage(kOpenPage);
}

void SceneMusic::Invalidate(const Rect& rect) {
    Layers().InvalidateLayer(OverlayLayerEntry(), &rect);
}

// Each button's picture is cut from the hover picture at the button's own area. This must run
// after every hover_ reload, or the buttons keep the last page's look.
void SceneMusic::CutButtonImages() {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        ImageSurface& image = buttonImages_[i];
        image.Clear();
        Blit(&image, &hover_, &kButtons[i].area, 0, 0);
    }
}

// Page 0 loads "music1.png" and "music1Over.png". A selection that existed is dropped, and the
// selection moves to row 0 of the new page. pageChanged_ makes the next UpdateNoteMark redraw the
// note and invalidate the screen.
void SceneMusic::ShowPage(int page) {
    if (page == page_ || page < 0 || page >= kMusicPageCount) return;
    page_ = page;
    if (selectedRow_ >= 0) ClearRow(selectedRow_, false);
    const std::string base = "music" + std::to_string(page + 1);
    LoadOrBlank(EditablePicture(), base + ".png", ImageSurface::kScreenWidth,
                ImageSurface::kScreenHeight);
    LoadOrBlank(hover_, base + "Over.png", ImageSurface::kScreenWidth, ImageSurface::kScreenHeight);
    CutButtonImages();
    Gui().RedrawAll();
    if (selectedRow_ >= 0) SelectRow(0);
    pageChanged_ = true;
    timeDirty_ = true;
}

// Toggles between pages 0 and 1; from page 2 it goes to 0.
void SceneMusic::NextPage() {
    ShowPage(page_ == 0 ? 1 : 0);
}

// From page 0 it goes to 1, otherwise one page back, so page 2 leads to 1.
void SceneMusic::PrevPage() {
    ShowPage(page_ == 0 ? 1 : page_ - 1);
}

bool SceneMusic::HasTrack(int row) const {
    return row >= 0 && row < kMusicRowsPerPage && HasMusicTrack(page_ * kMusicRowsPerPage + row);
}

void SceneMusic::SelectRow(int row) {
    selectedRow_ = row;
    ClearRow(row, true);
}

// The search runs over the whole table from the track after the selection and wraps to track 0
// past the end. With 16 rows, row 15 of page 0 leads to track 16, which is page 1 row 0. When the
// found track falls on page 2, the page shown is 0, but the row still comes from the track number.
void SceneMusic::SelectNext() {
    if (selectedRow_ >= 0) ClearRow(selectedRow_, false);
    int t = selectedRow_ + 1 + kMusicRowsPerPage * page_;
    while (t < kMusicTrackCount && !HasMusicTrack(t)) ++t;
    if (t >= kMusicTrackCount) t = 0;
    int page = t / kMusicRowsPerPage;
    if (page == kModePage) page = 0;
    if (page != page_) {
        ShowPage(page);
        ClearRow(0, false);
    }
    SelectRow(t % kMusicRowsPerPage);
}

// Before the table's start, the search wraps to the last row of page 1 and then walks down. It
// stops at track 0 even when that track is missing.
void SceneMusic::SelectPrev() {
    if (selectedRow_ >= 0) ClearRow(selectedRow_, false);
    int t = selectedRow_ - 1 + kMusicRowsPerPage * page_;
    if (t < 0) t = 2 * kMusicRowsPerPage - 1;
    while (t > 0 && !HasMusicTrack(t)) --t;
    const int page = t / kMusicRowsPerPage;
    if (page != page_) {
        ShowPage(page);
        ClearRow(0, false);
    }
    SelectRow(t % kMusicRowsPerPage);
}

// The record is detached before the fade, so the fading stream stops feeding the meter ring.
// channel_ is reset even when the channel had no player.
void SceneMusic::ReleaseChannel() {
    if (channel_ >= 0 && playback_->HasPlayer(channel_)) {
        playback_->Attach(channel_, nullptr);
        playback_->FadeOut(channel_);
    }
    channel_ = -1;
}

void SceneMusic::ResetRing() {
    std::lock_guard lock(record_.ringLock);
    std::fill(ring_.begin(), ring_.end(), u8{0});
    record_.ringWritePos = 0;
    record_.ringTotal = 0;
}

// The old channel is released before any check, so an invalid request still stops the current
// track. A channel is kept only if it is within 0..9 and has a player.
void SceneMusic::PlayTrack(int row, int page) {
    const int base = kMusicRowsPerPage * (page < 0 ? page_ : page);
    ReleaseChannel();
    if (row < 0 || row >= kMusicTrackCount || !HasMusicTrack(base + row)) return;
    timeDirty_ = true;
    currentTrack_ = base + row;
    channel_ = playback_->Play(MusicTrackName(currentTrack_));
    if (channel_ < 0 || channel_ > 9 || !playback_->HasPlayer(channel_)) return;
    // The record goes on only after the reset, so no append reaches stale bytes.
    ResetRing();
    playback_->Attach(channel_, &record_);
    playing_ = true;
}

// Only while playing; otherwise the Prev and Next buttons move just the selection.
void SceneMusic::PlayNext() {
    if (!playing_) return;
    SelectNext();
    PlayTrack(selectedRow_, -1);
}

void SceneMusic::PlayPrev() {
    if (!playing_) return;
    SelectPrev();
    PlayTrack(selectedRow_, -1);
}

void SceneMusic::StopTrack() {
    ReleaseChannel();
    currentTrack_ = -1;
    timeDirty_ = true;
    playing_ = false;
}

// An alpha of 0 erases the highlight band from the overlay; the kHighlightAlpha value dims the
// band behind the row.
void SceneMusic::ClearRow(int row, bool highlighted) {
    if (row < 0 || row >= kMusicTrackCount) return;
    const Rect band = RowBand(row);
    EditableOverlay().FillRect(&band, kHighlightColour, highlighted ? kHighlightAlpha : 0);
    Invalidate(band);
}

// The note picture is drawn or erased beside the title of a row on the shown page.
void SceneMusic::DrawTrackRow(int row, bool shown) {
    if (row < 0 || row >= kMusicRowsPerPage) return;
    const i32 y = kNoteY + kRowHeight * row;
    const Rect area{kNoteX, y, kNoteX + note_.GetWidth(), y + note_.GetHeight()};
    if (shown) {
        Blit(&EditableOverlay(), &note_, nullptr, kNoteX, y);
    } else {
        EditableOverlay().FillRect(&area, 0, 0);
    }
    Invalidate(area);
}

// The strip holds 11 equal cells, with cell 10 blank. For a value of 7, blankTens draws cells 10
// and 7; without it, cells 0 and 7. Values are clamped to 0..99.
void SceneMusic::DrawNumber(int value, const ImageSurface& strip, i32 x, i32 y, bool blankTens) {
    const i32 cellWidth = strip.GetWidth() / kDigitCells;
    const i32 cellHeight = strip.GetHeight();
    if (cellWidth <= 0 || cellHeight <= 0) return;
    value = std::clamp(value, 0, 99);
    const int tens = blankTens && value < 10 ? kBlankCell : value / 10;
    const int digits[2] = {tens, value % 10};
    for (int i = 0; i < 2; ++i) {
        const Rect cell{digits[i] * cellWidth, 0, (digits[i] + 1) * cellWidth, cellHeight};
        const i32 left = x + i * cellWidth;
        Blit(&EditableOverlay(), &strip, &cell, left, y);
        Invalidate({left, y, left + cellWidth, y + cellHeight});
    }
}

bool SceneMusic::Start() {
    if (!MenuScene::Start()) return false;
    SelectRow(0);
    return true;
}

// finishing_ makes the stop run once, however often Finish is called.
bool SceneMusic::Finish() {
    if (!finishing_) {
        finishing_ = true;
        StopTrack();
    }
    return MenuScene::Finish();
}

void SceneMusic::OnButton(const std::string& name) {
    pressed_ = name;
}

// A state of 1 inside the list selects the row under the pointer, or drops the selection on an
// empty row. A state of 2 plays the selected row. Either way, the base class still receives the
// event.
void SceneMusic::OnMouse(int x, int y, int state, int move) {
    if (Inside(kTrackList, x, y)) {
        if (state == 1) {
            if (selectedRow_ >= 0) ClearRow(selectedRow_, false);
            // Example: y = 100 gives (100 - 34) / 32 = row 2.
            const int row = (y - kTrackList.top) / kRowHeight;
            if (HasTrack(row)) {
                SelectRow(row);
            } else {
                selectedRow_ = -1;
            }
        } else if (state == 2 && HasTrack(selectedRow_)) {
            PlayTrack(selectedRow_, page_);
        }
    }
    MenuScene::OnMouse(x, y, state, move);
}

bool SceneMusic::OnRightClick() {
    RequestScene(MenuTarget::Memories);
    return true;
}

bool SceneMusic::OnKeyDown(int vk, i64 /*keyData*/) {
    switch (vk) {
        case kVkReturn:
            PlayTrack(selectedRow_, -1);
            return true;
        case kVkSpace:
            PlayNext();
            return true;
        case kVkLeft:
            PrevPage();
            return true;
        case kVkUp:
            SelectPrev();
            return true;
        case kVkRight:
            NextPage();
            return true;
        case kVkDown:
            SelectNext();
            return true;
        default:
            return false;
    }
}

// Does nothing unless the playing track or the page changed. The note moves to the current track's
// row only when that track is on the shown page.
void SceneMusic::UpdateNoteMark() {
    if (markedTrack_ == currentTrack_ && !pageChanged_) return;
    if (markedRow_ >= 0) DrawTrackRow(markedRow_, false);
    markedRow_ = -1;
    if (currentTrack_ >= 0 && currentTrack_ / kMusicRowsPerPage == page_) {
        markedRow_ = currentTrack_ % kMusicRowsPerPage;
        DrawTrackRow(markedRow_, true);
    }
    markedTrack_ = currentTrack_;
    if (pageChanged_) {
        Layers().InvalidateLayer(nullptr, nullptr);
        pageChanged_ = false;
    }
}

// The elapsed seconds of the playing track, or 0; a channel emptied by the channel table is the
// end of the track, and the next one in the table starts.
i64 SceneMusic::FollowTrack() {
    if (!playing_ || channel_ < 0) return 0;
    if (playback_->HasPlayer(channel_)) {
        const i64 seconds =
            ElapsedSeconds(playback_->Position(channel_), playback_->StreamRate(channel_));
        if (seconds != shownSeconds_) timeDirty_ = true;
        return seconds;
    }
    // The player is gone, so the track ended. With 16 rows, track 17 ends into row 2 of page 1.
    // Past page 1, or onto a missing track, playback wraps to row 0 of page 0.
    const int next = currentTrack_ + 1;
    int row = next % kMusicRowsPerPage;
    int page = next / kMusicRowsPerPage;
    if (page >= kModePage || !HasMusicTrack(next)) row = page = 0;
    PlayTrack(row, page);
    return 0;
}

// When stopped, the display and meter areas are cleared. When playing, the display background is
// copied from the hover picture and the digits drawn over it. Minutes cap at 99, and the track
// number is shown 1-based with a blank tens cell.
void SceneMusic::DrawTimeDisplay(i64 seconds) {
    if (!timeDirty_) return;
    timeDirty_ = false;
    ImageSurface& overlay = EditableOverlay();
    if (!playing_) {
        overlay.FillRect(&kDisplay, 0, 0);
        overlay.FillRect(&LevelMeter::kArea, 0, 0);
        Invalidate(LevelMeter::kArea);
    } else {
        Blit(&overlay, &hover_, &kDisplay, kDisplay.left, kDisplay.top);
        const int minutes = static_cast<int>(std::min<i64>(seconds / 60, 99));
        DrawNumber(minutes, largeDigits_, kMinutesX, kTimeY, false);
        DrawNumber(static_cast<int>(seconds % 60), largeDigits_, kSecondsX, kTimeY, false);
        DrawNumber(currentTrack_ + 1, smallDigits_, kNumberX, kNumberY, true);
        shownSeconds_ = seconds;
    }
    Invalidate(kDisplay);
}

void SceneMusic::DrawMeter(i32 ticks) {
    if (!playing_) return;
    {
        // A copy under the lock: the feeder thread appends while the scene reads.
        std::lock_guard lock(record_.ringLock);
        // No meter until the ring has filled once since ResetRing, so a new track never shows its
        // predecessor's bytes.
        if (!record_.ring || record_.ringTotal < kRingBytes) return;
        ringCopy_.assign(ring_.begin(), ring_.end());
    }
    // The analysis runs on the copy, outside the lock, so the feeder thread is not held up.
    meter_.Analyse(ringCopy_.data(), static_cast<i32>(ringCopy_.size()), ticks);
    meter_.Draw(EditableOverlay(), meterStrip_);
    Invalidate(LevelMeter::kArea);
}

// The name is consumed before acting, so each click acts once.
void SceneMusic::DispatchPressed() {
    const std::string name = pressed_;
    pressed_.clear();
    if (name == "Mode") {
        ShowPage(page_ == kModePage ? 0 : kModePage);
    } else if (name == "Exit") {
        RequestScene(MenuTarget::Memories);
    } else if (name == "Prev") {
        playing_ ? PlayPrev() : SelectPrev();
    } else if (name == "Play") {
        PlayTrack(selectedRow_, -1);
    } else if (name == "Next") {
        playing_ ? PlayNext() : SelectNext();
    } else if (name == "Stop") {
        StopTrack();
    } else if (name == "PrevPage") {
        PrevPage();
    } else if (name == "NextPage") {
        NextPage();
    }
}

bool SceneMusic::Update() {
    if (!IsReady()) return false;
    UpdateNoteMark();
    const u32 now = FadeTicks().load();
    // The unsigned difference survives a wrap of the counter: a last tick of 0xFFFFFFFE and a now
    // of 1 give 3.
    const i32 elapsed = static_cast<i32>(now - lastTick_);
    // Nothing else runs until the clock moves, including recorded button clicks.
    if (elapsed == 0) return true;
    lastTick_ = now;
    const i32 ticks = std::abs(elapsed);
    const i64 seconds = FollowTrack();
    DrawTimeDisplay(seconds);
    DrawMeter(ticks);
    DispatchPressed();
    return true;
}

}  // namespace vosk
