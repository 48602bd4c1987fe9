/*
 * Drives the corner menu as a state machine. OnMouse moves it from hidden to opening when the
 * engine is ready and the pointer reaches the corner. Update then grows the background by the tick
 * counter until the menu is open, and after that feeds elapsed ticks to the buttons' glow. A
 * click, leaving the area or Hide starts the shrink back to hidden. The environment supplies
 * layers, the shared tick counter that opening and closing reset to zero, sounds, picture loading
 * and callbacks. While the menu grows or shrinks, the background is drawn scaled into one work
 * surface shown through one layer; once open, that layer shows the background itself.
 */
#include "ui/CGameMenu.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/ScaledCopy.h"

namespace vosk {
namespace {

// A button's picture and its offset from the top left of the fully open background.
struct ItemPlace {
    const char* picture;
    i32 x;
    i32 y;
};

// Item 0 is the skip button here; the auto button takes its place while auto play is offered.
constexpr std::array<ItemPlace, CGameMenu::kItemCount> kItems{{
    {"gameMenuSkip.png", 23, 41},
    {"gameMenuQSave.png", 100, 22},
    {"gameMenuSystem.png", 112, 97},
    {"gameMenuLoad.png", 72, 127},
    {"gameMenuSave.png", 27, 101},
}};
// Shares item 0's place; StepOpening puts one of the two buttons into items_[0] on each opening
// step.
constexpr ItemPlace kAutoItem{"gameMenuAuto.png", 23, 41};
// The pointer square, in screen pixels, at the lower right that opens the menu.
constexpr i32 kCornerSize = 40;
// InMenuArea's extent from the lower right; leaving it closes the open menu.
constexpr i32 kAreaWidth = 166;
constexpr i32 kAreaHeight = 175;
constexpr i32 kRightMargin = 6;
constexpr i32 kBottomMargin = 15;
// Opening grows both sides by 10 pixels per tick and closing shrinks them by 20, counted from the
// reset counter. The 172 by 169 fallback opens fully at tick 18 and shrinks to one pixel at tick
// 9.
constexpr i32 kGrowPerTick = 10;
constexpr i32 kShrinkPerTick = 20;
constexpr u32 kRed = 0x0000FF;  // colour references are 0x00BBGGRR
constexpr u32 kGreen = 0x00FF00;

// False for an empty callback, so a missing environment hook counts as no.
bool Call(const std::function<bool()>& f) {
    return f && f();
}

}  // namespace

CGameMenu::CGameMenu() : cursorSound_(nullptr), clickSound_(nullptr) {}

CGameMenu::~CGameMenu() {
    ReleaseAll();
}

void CGameMenu::ReleaseAll() {
    // Afterwards items_ is empty and loaded_ is false, so Update, OnMouse and HideNow return early
    // instead of using null button pointers.
    for (auto& item : ownedItems_) item.reset();
    skipItem_.ReleaseLayer();
    autoItem_.ReleaseLayer();
    items_.fill(nullptr);
    if (menuLayerListed_ && env_.layers) env_.layers->RemoveLayer(&menuLayer_);
    menuLayerListed_ = false;
    loaded_ = false;
}

void CGameMenu::LoadResources(GameMenuHost* engine, CLayerManager* layers) {
    if (!engine) {
        ReleaseAll();
        return;
    }
    LoadResources(engine->GameMenuEnvironmentFor(layers));
}

void CGameMenu::LoadResources(const GameMenuEnvironment& env) {
    // Any earlier layer and buttons are released first, so loading twice lists the menu layer only
    // once.
    ReleaseAll();
    env_ = env;
    cursorSound_.SetDevice(env_.soundDevice);
    clickSound_.SetDevice(env_.soundDevice);
    // Sounds are set up before the layer check, so they load even when the menu stays unloaded
    // below.
    if (env_.soundReader) {
        (void)cursorSound_.Load(env_.soundReader, "cursor.wav");
        (void)clickSound_.Load(env_.soundReader, "click.wav");
    }
    if (!env_.layers || !env_.ticks) return;
    LoadBackground(skipBackground_, "gameMenuBack.png", kRed);
    LoadBackground(autoBackground_, "gameMenuBackAuto.png", kGreen);
    (void)work_.Create(skipBackground_.GetWidth(), skipBackground_.GetHeight(), 32);
    LoadItems();
    menuLayer_.InitWithSurface(&work_);
    menuLayer_.priority = kPriority;
    menuLayer_.scaled = true;
    menuLayer_.visible = false;
    env_.layers->AddLayer(&menuLayer_);
    env_.layers->SetVisible(&menuLayer_, false);
    menuLayerListed_ = true;
    // A reload starts hidden, with no press or glow time pending.
    state_ = kHidden;
    pressed_ = false;
    pressedIndex_ = 0;
    lastTick_ = 0;
    loaded_ = true;
}

void CGameMenu::LoadBackground(ImageSurface& surface, const char* name, u32 fallbackColour) {
    if (LoadMenuPicture(surface, name)) return;
    // Opaque, so that the box shows where the picture belongs.
    (void)surface.Create(kFallbackWidth, kFallbackHeight, 32);
    surface.Fill(nullptr, fallbackColour, 255);
}

bool CGameMenu::LoadMenuPicture(ImageSurface& surface, const std::string& name) {
    // An environment loader, when given, replaces the archive lookup.
    if (env_.loadPicture) return env_.loadPicture(surface, name);
    return LoadPictureFromArchive(&surface, env_.pictureSlot, name, true);
}

void CGameMenu::LoadItem(CGameMenuItem& item, const char* name, i32 x, i32 y) {
    ImageSurface picture;
    // A picture that fails to load leaves that button unloaded; the rest of the menu still loads.
    if (LoadMenuPicture(picture, name)) item.Load(env_.layers, picture, x, y);
}

void CGameMenu::LoadItems() {
    // Button places follow from where the full skip background sits: 1024 - width - 6 across and
    // 640 - height - 15 down, so the 172 by 169 fallback puts the origin at (846, 456).
    const i32 originX = kScreenWidth - skipBackground_.GetWidth() - kRightMargin;
    const i32 originY = kScreenHeight - skipBackground_.GetHeight() - kBottomMargin;
    LoadItem(skipItem_, kItems[0].picture, originX + kItems[0].x, originY + kItems[0].y);
    LoadItem(autoItem_, kAutoItem.picture, originX + kAutoItem.x, originY + kAutoItem.y);
    // Slot 0 starts as the skip button; slots 1 to 4 own their buttons through ownedItems_, whose
    // index is one less.
    items_[0] = &skipItem_;
    for (i32 i = 1; i < kItemCount; ++i) {
        auto& owned = ownedItems_[static_cast<size_t>(i - 1)];
        owned = std::make_unique<CGameMenuItem>();
        const ItemPlace& place = kItems[static_cast<size_t>(i)];
        LoadItem(*owned, place.picture, originX + place.x, originY + place.y);
        items_[static_cast<size_t>(i)] = owned.get();
    }
}

void CGameMenu::Update() {
    if (!loaded_) return;
    // The counter restarts from 0 at each StartOpening or StartClosing, so it counts ticks into
    // the current phase.
    const u32 counter = env_.ticks->load();
    // Glow runs before the phase steps, so the frame that finishes opening does not glow yet.
    if (state_ == kOpen) StepGlow(counter);
    if (state_ == kOpening)
        StepOpening(counter);
    else if (state_ == kClosing)
        StepClosing(counter);
}

void CGameMenu::StepGlow(u32 counter) {
    if (counter == lastTick_) return;
    // Ticks are the distance from the last counter value, capped at 1000, so each button steps by
    // the time since the previous glow frame or the end of opening.
    const i64 ticks = std::llabs(i64{counter} - i64{lastTick_});
    lastTick_ = counter;
    for (CGameMenuItem* item : items_) item->Step(static_cast<i32>(std::min<i64>(ticks, 1000)));
}

void CGameMenu::StepOpening(u32 counter) {
    // The play mode is read on every opening step, so the background and slot 0 follow it until
    // the menu is fully open.
    const bool autoPlay = Call(env_.autoPlayMode);
    background_ = autoPlay ? &autoBackground_ : &skipBackground_;
    items_[0] = autoPlay ? &autoItem_ : &skipItem_;
    env_.layers->SetVisible(&menuLayer_, true);
    const i64 grown = i64{counter} * kGrowPerTick;
    const i32 fullW = background_->GetWidth();
    const i32 fullH = background_->GetHeight();
    width_ = static_cast<i32>(std::min<i64>(fullW, grown));
    height_ = static_cast<i32>(std::min<i64>(fullH, grown));
    // Opacity follows width: at tick 9 a 172-wide background is 90 wide and drawn at 90 * 200 /
    // 172 = 104.
    opacity_ = fullW > 0 ? width_ * 200 / fullW : 255;
    DrawScaled(width_, height_);
    if (width_ < fullW || height_ < fullH) return;
    // Fully grown, the layer switches from the work surface to the background itself, and the
    // buttons appear reset at full opacity. lastTick_ starts glow timing from here.
    state_ = kOpen;
    ShowBackgroundLayer(*background_, fullW, fullH);
    for (CGameMenuItem* item : items_) {
        item->Reset();
        item->SetVisible(true);
    }
    env_.layers->SetOpacity(&menuLayer_, 255);
    lastTick_ = counter;
}

void CGameMenu::StepClosing(u32 counter) {
    // Sides shrink from the auto background's size and stop at 1 pixel; only when both reach 1
    // does the menu hide.
    const i64 shrunk = i64{counter} * kShrinkPerTick;
    const auto side = [&](i32 full) {
        const i64 v = full - shrunk;
        return v < 2 ? 1 : static_cast<i32>(v);
    };
    width_ = side(autoBackground_.GetWidth());
    height_ = side(autoBackground_.GetHeight());
    DrawScaled(width_, height_);
    // The work surface's full extent at the corner, one pixel wider and taller, is invalidated so
    // the pixels the shrinking layer no longer covers are refreshed.
    const Rect area{kScreenWidth - work_.GetWidth() - kRightMargin,
                    kScreenHeight - work_.GetHeight() - kBottomMargin,
                    kScreenWidth - kRightMargin + 1, kScreenHeight - kBottomMargin + 1};
    env_.layers->InvalidateRect(&area, nullptr);
    if (width_ == 1 && height_ == 1) HideNow();
}

// The background scaled into the work surface's top left, shown at the corner with the size.
void CGameMenu::DrawScaled(i32 width, i32 height) {
    // The shrink starts from the auto background's size; the work surface bounds it.
    width = std::min(width, work_.GetWidth());
    height = std::min(height, work_.GetHeight());
    // Only the top-left width by height part of the work surface is refreshed, and
    // ShowBackgroundLayer's source rectangle shows just that part.
    const Rect into{0, 0, width, height};
    if (width > 0 && height > 0) ScaledCopy(&work_, background_, &into);
    ShowBackgroundLayer(work_, width, height);
    // Opening fades in with opacity_; every other state draws opaque.
    env_.layers->SetOpacity(&menuLayer_, state_ == kOpening ? opacity_ : 255);
}

void CGameMenu::ShowBackgroundLayer(ImageSurface& surface, i32 width, i32 height) {
    // Visibility is read before the surface, source and position change and set back afterwards,
    // so resizing leaves it as it was.
    const bool shown = env_.layers->IsVisible(&menuLayer_);
    if (menuLayer_.GetDrawSurface() != &surface) env_.layers->SetSurface(&menuLayer_, &surface);
    // Anchored at the lower right: the layer's right edge stays 6 pixels and its bottom 15 pixels
    // from the screen edge whatever the size.
    const Point at{kScreenWidth - width - kRightMargin, kScreenHeight - height - kBottomMargin};
    const Rect source{0, 0, width, height};
    env_.layers->SetSourceRect(&menuLayer_, &source);
    env_.layers->SetPosition(&menuLayer_, &at, true);
    env_.layers->SetVisible(&menuLayer_, shown);
    env_.layers->InvalidateLayer(&menuLayer_, nullptr);
}

bool CGameMenu::InCorner(i32 x, i32 y) const {
    // A 40 by 40 square: x in 984 to 1023 and y in 600 to 639.
    return x >= kScreenWidth - kCornerSize && x < kScreenWidth &&
           y >= kScreenHeight - kCornerSize && y < kScreenHeight;
}

bool CGameMenu::InMenuArea(i32 x, i32 y) const {
    // There is no right or bottom bound, so points past the screen's edge still count as inside.
    return x >= kScreenWidth - kAreaWidth && y >= kScreenHeight - kAreaHeight;
}

bool CGameMenu::OnMouse(i32 x, i32 y, bool down) {
    if (!loaded_) return false;
    const bool corner = InCorner(x, y);
    // While the engine is not waiting, touching the corner only tells the environment the menu is
    // wanted.
    if (!engineReady_ && state_ == kHidden && corner && env_.menuWanted) env_.menuWanted();
    bool over = false;
    bool commandRan = false;
    if (state_ == kOpen) {
        // Over a disabled button the event is claimed at once and the menu stays open.
        if (PointerOverItems(x, y, down, commandRan)) return true;
        over = commandRan || over;
        for (const CGameMenuItem* item : items_) over = over || item->IsHovered();
    } else if (state_ == kHidden) {
        // Each pointer event while hidden refreshes whether the save and load buttons are enabled,
        // so they are current when the menu opens.
        const bool prohibited = Call(env_.saveLoadProhibited);
        for (const i32 i : {kQuickSave, kLoad, kSave})
            items_[static_cast<size_t>(i)]->SetEnabled(!prohibited);
        if (engineReady_ && corner) StartOpening();
        return false;
    } else if (state_ != kCloseRequested) {
        return false;
    }
    // Reached only when open or close-requested: a close request, a command that ran or a pointer
    // outside the area starts the shrink, while the return still reports a hover or a command that
    // ran.
    if (state_ == kCloseRequested || commandRan || !InMenuArea(x, y)) StartClosing();
    return over;
}

// Hover and press over the open menu; true when the pointer is over a disabled button (the
// event is the menu's and nothing else happens).
bool CGameMenu::PointerOverItems(i32 x, i32 y, bool down, bool& commandRan) {
    for (i32 i = 0; i < kItemCount; ++i) {
        CGameMenuItem* item = items_[static_cast<size_t>(i)];
        const bool hit = item->HitTest(x, y);
        item->SetHover(hit);
        if (!hit) continue;
        if (!item->IsEnabled()) return true;
        // Only a change in button state matters. A press records the button; the following release
        // over any enabled button plays the click and runs the command recorded at the press.
        if (down == pressed_) continue;
        if (down) {
            pressedIndex_ = i;
            pressed_ = true;
            continue;
        }
        PlaySound(clickSound_);
        if (env_.runCommand) env_.runCommand(pressedIndex_);
        commandRan = true;
        pressed_ = false;
    }
    return false;
}

void CGameMenu::StartOpening() {
    if (env_.menuOpening) env_.menuOpening();
    PlaySound(cursorSound_);
    width_ = height_ = opacity_ = 0;
    // Resetting the shared counter makes StepOpening's sizes start from zero.
    env_.ticks->store(0);
    state_ = kOpening;
}

void CGameMenu::StartClosing() {
    state_ = kClosing;
    env_.ticks->store(0);
    // Closing starts from the work surface at full size with the buttons hidden, so the shrink
    // draws only the scaled background.
    ShowBackgroundLayer(work_, work_.GetWidth(), work_.GetHeight());
    for (CGameMenuItem* item : items_) {
        item->SetHover(false);
        item->SetVisible(false);
    }
    env_.layers->SetOpacity(&menuLayer_, 255);
}

void CGameMenu::Hide(bool immediately) {
    if (!loaded_) return;
    if (immediately) {
        HideNow();
        return;
    }
    if (state_ != kOpen && state_ != kOpening) return;
    state_ = kCloseRequested;
    // A non-immediate hide goes through OnMouse, where the close request reaches StartClosing; (0,
    // 0) lies outside the corner, so it cannot call the menu-wanted hook.
    OnMouse(0, 0, false);
}

void CGameMenu::HideNow() {
    if (!loaded_) return;
    state_ = kHidden;
    // Both slot-0 buttons are reset, whichever of them items_ holds.
    for (CGameMenuItem* item : {&skipItem_, &autoItem_}) {
        item->Reset();
        item->SetVisible(false);
    }
    for (auto& item : ownedItems_) {
        item->Reset();
        item->SetVisible(false);
    }
    env_.layers->SetVisible(&menuLayer_, false);
}

void CGameMenu::PlaySound(CSoundClip& clip) {
    // Silent when the environment mutes sound or the clip is not loaded; the volume is 100 when
    // there is no volume hook.
    if (Call(env_.soundMuted) || !clip.IsLoaded()) return;
    clip.Play(env_.soundVolume ? env_.soundVolume() : 100);
}

}  // namespace vosk
