// The message panel's set-up, its layouts and the cross-fade between them, and visibility.
#include "ui/MessagePanel.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/AppGlobals.h"
#include "stage/EngineTicks.h"
#include "shell/FontFamilyList.h"
#include "shell/SystemParameters.h"
#include "ui/GUIManager.h"
#include "ui/MessagePanelHandler.h"

namespace vosk {
namespace {

constexpr u32 kDefaultWindowColour = 0x805F5F6Eu;  // 0xAARRGGBB

// A 0xAARRGGBB value's colour as a COLORREF (red in the low byte).
u32 ColorRefOf(u32 argb) {
    // Swaps the red and blue bytes and drops alpha, e.g. 0xFF112233 becomes 0x00332211.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

}  // namespace

// Without a layer manager in the environment the global one is used; the geometry is fixed from
// the screen size here.
MessagePanel::MessagePanel(MessagePanelEnvironment env)
    : env_(std::move(env)), layers_(env_.layers ? env_.layers : &GetLayerManager()) {
    ComputeGeometry();
}

MessagePanel::~MessagePanel() {
    Release();
}

SystemParameters* MessagePanel::Parameters() const {
    return env_.parameters ? env_.parameters : App().parameters;
}

void MessagePanel::ComputeGeometry() {
    geometry_ = ComputePanelGeometry(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight);
}

void MessagePanel::SetHandler(MessagePanelHandler* handler) {
    handler_ = handler;
    textDrawer_.SetMessagePanel(handler);
}

// Release clears initialised_ first, so InitTextDrawer's guard lets the set-up run again for the
// new handler.
void MessagePanel::Rebuild(MessagePanelHandler* handler, GUIManager* manager) {
    Release();
    SetHandler(handler);
    SetGUIManager(manager);
    InitTextDrawer();
}

// The entry is opened only to test that it exists and is closed at once; a missing reader or an
// empty name answers false.
bool MessagePanel::ArchiveHolds(const std::string& name) const {
    FileReader* reader = GetPictureArchiveReader(env_.pictureSlot);
    if (!reader || name.empty() || !reader->OpenEntry(name)) return false;
    (void)reader->CloseEntry();
    return true;
}

// On failure the surface is still recreated and cleared, so callers can use it without checking
// the result.
bool MessagePanel::LoadPanelPicture(ImageSurface& surface, const std::string& name) const {
    if (ArchiveHolds(name) && LoadPictureFromArchive(&surface, env_.pictureSlot, name, true))
        return true;
    (void)surface.Create(-1, -1, 32);
    surface.Clear();
    return false;
}

// Runs only once until Release; fonts and colours are reset before the drawers get their counters
// and pictures.
void MessagePanel::InitTextDrawer() {
    if (initialised_) return;
    // No handler, or a handler whose QueryStage answers false, sets the flag.
    stageFlag_ = !(handler_ && handler_->QueryStage());
    ApplyFontSettings();
    SetColours(kWhite, kWhite);
    mainFontSize_ = CTextDrawer::kDefaultMainSize;
    secondFontSize_ = CTextDrawer::kDefaultRubySize;
    textDrawer_.SetMessagePanel(handler_);
    EngineTicks& ticks = env_.ticks ? *env_.ticks : GetEngineTicks();
    nameDrawer_.SetEscapeCounters(&ticks.textTicks, &ticks.waitCountdown);
    textDrawer_.SetEscapeCounters(&ticks.textTicks, &ticks.waitCountdown);
    if (LoadPanelPicture(iconPictures_, "gaiji.png")) textDrawer_.SetIconSurface(&iconPictures_);
    // A missing pause mark stays empty: a screen-size stand-in would be erased over the text.
    for (auto [surface, name] : {std::pair{&pauseMark_, "pauseAnime.png"},
                                 std::pair{&nextPagePauseMark_, "pauseAnimeNextPage.png"}}) {
        if (!LoadPanelPicture(*surface, name)) surface->Release();
    }
    visible_ = true;
    mode_ = 0;
    pictureName_.clear();
    changePending_ = false;
    currentPause_ = &pauseMark_;
    // mode_ is 0 and the name is empty, so this call answers false: the mode and name already
    // match, or mode 0 has no layout. FinishCrossFade is then not reached and no panel layer is
    // listed until a mode is asked for; fadeRate_ becomes 16.
    if (LoadResources(0, -1, std::string())) FinishCrossFade();
    restoreStarts_ = false;
    savedNameStart_ = savedTextStart_ = Point{};
    textBottom_ = 0;
    initialised_ = true;
}

// Drawers leave their canvases before the surfaces are freed, and each button leaves the manager
// only when that manager holds it.
void MessagePanel::Release() {
    if (!initialised_) return;
    DetachDrawers();
    for (GUIComponent& button : buttons_) {
        button.SetEnabled(false);
        if (manager_ && button.GetManager() == manager_) manager_->Remove(&button);
        button.SetImages(nullptr, nullptr, nullptr);
        button.SetLayer(layers_, nullptr);
    }
    for (ButtonLook& look : buttonLooks_) {
        look.normal.Release();
        look.hover.Release();
    }
    buttonsLoaded_ = false;
    DropIncoming();
    DropCurrent();
    spareSurface_.reset();
    namePlates_.reset();
    changePending_ = false;
    initialised_ = false;
}

void MessagePanel::DetachDrawers() {
    // Takes the pause mark off the old surface while it still exists.
    nameDrawer_.SetCanvas(nullptr);
    textDrawer_.SetCanvas(nullptr);
}

// The entry leaves the compositor before it is freed.
void MessagePanel::DropLayer(std::unique_ptr<LayerEntry>& layer) {
    if (layer) Layers().RemoveLayer(layer.get());
    layer.reset();
}

void MessagePanel::DropIncoming() {
    DropLayer(inPanelLayer_);
    DropLayer(inSecondLayer_);
    inPanelSurface_.reset();
    inPanelPicture_.reset();
}

void MessagePanel::DropCurrent() {
    DropLayer(panelLayer_);
    DropLayer(secondLayer_);
    panelSurface_.reset();
    panelPicture_.reset();
}

// A name the archive lacks becomes empty, so the mode's default picture is used instead; "-"
// passes through and loads as a blank panel.
std::string MessagePanel::ResolvePictureName(const std::string& requested) const {
    if (requested == "-") return requested;
    return ArchiveHolds(requested) ? requested : std::string();
}

// Listed at once at opacity 0 and panel priority, so the first fade step can raise it.
std::unique_ptr<LayerEntry> MessagePanel::NewIncomingLayer() {
    auto layer = std::make_unique<LayerEntry>();
    layer->priority = kLayerPriority;
    layer->opacity = 0;
    // Blended by its opacity, so that the fade shows the old layout beneath.
    layer->scaled = true;
    Layers().AddLayer(layer.get());
    return layer;
}

bool MessagePanel::LoadResources(i32 mode, i32 fadeRate, const std::string& picture) {
    // fadeRate_ is set even when nothing changes; 0 or -1 become 16.
    fadeRate_ = fadeRate < 1 ? kDefaultFadeRate : fadeRate;
    const std::string name = ResolvePictureName(picture);
    // A mode without a layout would leave the drawers on freed pictures: it changes nothing.
    if (!IsPanelLayoutMode(mode)) return false;
    // Same mode and picture: nothing to change, and in mode 0 any spare page is dropped.
    if (mode == mode_ && name == pictureName_) {
        if (mode == 0) spareSurface_.reset();
        return false;
    }
    // A change still pending is discarded here; the current layout stays shown until
    // FinishCrossFade.
    UnbindButtons();
    DropIncoming();
    inPanelLayer_ = NewIncomingLayer();
    inSecondLayer_ = NewIncomingLayer();
    inPanelSurface_ = std::make_unique<ImageSurface>();
    inPanelPicture_ = std::make_unique<ImageSurface>();
    mode_ = mode;
    pictureName_ = name;
    const char* fallback = DefaultPanelPicture(mode);
    // With neither a found name nor a default picture the name is empty and the panel picture is
    // blank.
    PrepareIncoming(mode, !name.empty() ? name : fallback ? fallback : "");
    changePending_ = true;
    return true;
}

void MessagePanel::PrepareIncoming(i32 mode, const std::string& picture) {
    // A spare page survives only for modes 0, 2 and 4, the ones that may take it over.
    if (mode != 2 && mode != 4 && mode != 0) spareSurface_.reset();
    // Mode 0 keeps both incoming layers hidden; they have no surface.
    if (mode == 0) {
        ShowLayer(inPanelLayer_.get(), false);
        ShowLayer(inSecondLayer_.get(), false);
        return;
    }
    (void)LoadPanelPicture(*inPanelPicture_, picture);
    if (mode == 10) {
        SystemParameters* parameters = Parameters();
        const u32 colour = parameters ? parameters->GetMessageFillColor() : kDefaultWindowColour;
        // The colour's top byte becomes the fill's alpha.
        inPanelPicture_->FillColor(ColorRefOf(colour), colour >> 24);
    }
    // The prepared page replaces the drawing surface, and restoreStarts_ tells Layout to put both
    // drawers back where that page left off.
    if ((mode == 2 || mode == 4) && spareSurface_) {
        inPanelSurface_ = std::move(spareSurface_);
        restoreStarts_ = true;
    } else {
        (void)inPanelSurface_->CopyFrom(inPanelPicture_.get());
    }
    const PanelPlacement place = PlacePanel(mode, inPanelPicture_->GetHeight(), geometry_);
    Layers().SetSurface(inPanelLayer_.get(), inPanelSurface_.get());
    Layers().SetPosition(inPanelLayer_.get(), &place.panel, true);
    // Modes 3 and 5 show the picture itself on the second layer.
    if (mode == 3 || mode == 5) {
        Layers().SetSurface(inSecondLayer_.get(), inPanelPicture_.get());
        Layers().SetPosition(inSecondLayer_.get(), &place.second, true);
    }
    // Mode 10's second layer shows the 75 x 140 button strip, cleared before the buttons draw into
    // it.
    if (mode == 10) {
        (void)buttonStrip_.Create(kButtonStripWidth, kButtonStripHeight, 32);
        buttonStrip_.Clear();
        Layers().SetSurface(inSecondLayer_.get(), &buttonStrip_);
        Layers().SetPosition(inSecondLayer_.get(), &place.second, true);
        if (!namePlates_) namePlates_ = std::make_unique<ImageSurface>();
        (void)LoadPanelPicture(*namePlates_, "charnames.png");
        PrepareButtons();
    }
    ShowLayer(inPanelLayer_.get(), true);
    // Of the second layer, only mode 10's starts shown.
    ShowLayer(inSecondLayer_.get(), mode == 10);
}

void MessagePanel::ShowLayer(LayerEntry* layer, bool visible) {
    if (!layer) return;
    // A layer without a picture stays hidden.
    const bool show = visible && layer->GetDrawSurface() != nullptr;
    if (layer->Manager())
        Layers().SetVisible(layer, show);
    else
        layer->visible = show;
}

void MessagePanel::SetLayerOpacity(LayerEntry* layer, i32 opacity) {
    if (layer) Layers().SetOpacity(layer, opacity);
}

bool MessagePanel::CrossFadeStep(i32 step) {
    // Without a change under way there is nothing to fade to: the shown layout stays.
    if (!changePending_) return false;
    // Rate 16: step 1 gives 16, step 15 gives 240 and answers true (15 < 16), step 16 gives 256,
    // clamped to 255, and answers false. Rate 300 answers false at step 1 with 255. fadeRate_ is
    // never below 1, so the division stays defined.
    const i64 level = static_cast<i64>(fadeRate_) * step;
    const i32 opacity = static_cast<i32>(std::clamp<i64>(level, 0, 255));
    SetLayerOpacity(inPanelLayer_.get(), opacity);
    SetLayerOpacity(inSecondLayer_.get(), opacity);
    SetLayerOpacity(panelLayer_.get(), 255 - opacity);
    SetLayerOpacity(secondLayer_.get(), 255 - opacity);
    return step < 256 / fadeRate_;
}

void MessagePanel::FinishCrossFade() {
    // Called again after a change was finished (or when none was asked for), it must not take
    // the shown layout away.
    if (!changePending_) return;
    changePending_ = false;
    // The drawers leave the old surface before DropCurrent frees it; Layout then points them at
    // the new one.
    DetachDrawers();
    DropCurrent();
    panelLayer_ = std::move(inPanelLayer_);
    secondLayer_ = std::move(inSecondLayer_);
    panelSurface_ = std::move(inPanelSurface_);
    panelPicture_ = std::move(inPanelPicture_);
    SetLayerOpacity(panelLayer_.get(), 255);
    SetLayerOpacity(secondLayer_.get(), 255);
    Layout();
}

bool MessagePanel::SetVisible(bool visible) {
    // The layers follow the flag even when it did not change, but the compositor is marked changed
    // only when it did.
    const bool changed = visible != visible_;
    visible_ = visible;
    ShowLayer(panelLayer_.get(), visible);
    ShowLayer(secondLayer_.get(), visible && mode_ != 5);
    if (changed) Layers().SetChanged(true);
    return changed;
}

void MessagePanel::ToggleVisible() {
    if (mode_ != 0) SetVisible(!visible_);
}

i32 MessagePanel::PictureHeight() const {
    return panelPicture_ ? panelPicture_->GetHeight() : 0;
}

void MessagePanel::ResetPosition() {
    // Only mode 1 moves; the position comes from the current picture's height.
    if (mode_ != 1 || !panelLayer_) return;
    const Point place = PlacePanel(1, PictureHeight(), geometry_).panel;
    Layers().SetPosition(panelLayer_.get(), &place, false);
}

void MessagePanel::Layout() {
    // Both drawers get the font before their boxes, and a drawer without a box or layer loses its
    // canvas.
    nameDrawer_.SetFont(mainFontSize_, secondFontSize_);
    textDrawer_.SetFont(mainFontSize_, secondFontSize_);
    const DrawerBoxes boxes = PlaceDrawers(mode_, PictureHeight(), geometry_);
    LayerEntry* layer = panelLayer_.get();
    if (boxes.name && layer)
        nameDrawer_.SetLayer(layers_, layer, &boxes.nameBox);
    else
        nameDrawer_.SetCanvas(nullptr);
    if (boxes.text && layer)
        textDrawer_.SetLayer(layers_, layer, &boxes.textBox);
    else
        textDrawer_.SetCanvas(nullptr);
    // Mode 0 has no wait marks or flags to set.
    if (mode_ == 0) return;
    if (mode_ == 10) nameDrawer_.SetFont(0, 0);
    nameDrawer_.SetWaitMark(panelPicture_.get(), nullptr, 0);
    textDrawer_.SetWaitMark(panelPicture_.get(), const_cast<ImageSurface*>(currentPause_), 0);
    nameDrawer_.SetShadow(false);
    nameDrawer_.SetFlagA(mode_ != 1);
    textDrawer_.SetFlagA(!stageFlag_ || mode_ == 10);
    // The saved starts are applied once, for the change that took the spare page over.
    if ((mode_ == 2 || mode_ == 4) && restoreStarts_) {
        restoreStarts_ = false;
        nameDrawer_.SetStartPos(savedNameStart_.x, savedNameStart_.y);
        textDrawer_.SetStartPos(savedTextStart_.x, savedTextStart_.y);
    }
}

void MessagePanel::SetSparePage(std::unique_ptr<ImageSurface> page, Point nameStart,
                                Point textStart) {
    // Taken over only by the next change to mode 2 or 4; a change to another mode, or an unchanged
    // mode 0, drops it.
    spareSurface_ = std::move(page);
    savedNameStart_ = nameStart;
    savedTextStart_ = textStart;
}

void MessagePanel::ApplyFontSettings() {
    SystemParameters* parameters = Parameters();
    // Without settings the drawers keep their current fonts and shadow.
    if (!parameters) return;
    const std::string face = FaceForGameText(parameters->GetFontName());
    nameDrawer_.ResetFonts(face.c_str(), face.c_str());
    textDrawer_.ResetFonts(face.c_str(), face.c_str());
    textDrawer_.SetShadow(parameters->GetShadow());
}

}  // namespace vosk
