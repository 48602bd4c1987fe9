/*
 * Shows the engine's message window as two layers over the fixed area kArea: a filled background
 * and a text canvas above it. A name drawer and a text drawer both paint onto the text layer in
 * their own areas. Rebuild must run before anything else: it creates the surfaces, adds the layers
 * to the manager and gives the drawers their clock and engine. The destructor removes the layers
 * again. visible_ tracks whether the panel is shown, and hiddenByUser_ records a hide by the
 * player's toggle. SetMessage shows the panel and starts the text again, and AddText advances it.
 */
#include "script/engine/EngineMessagePanel.h"

#include "graphics/layers/CLayerManager.h"

namespace vosk {

EngineMessagePanel::~EngineMessagePanel() {
    // Nothing to remove when Rebuild never got a layer manager.
    if (!layers_) return;
    layers_->RemoveLayer(&textLayer_);
    layers_->RemoveLayer(&backgroundLayer_);
}

void EngineMessagePanel::Rebuild(CLayerManager* layers, TextEscapeTarget* engine, TickClock* clock,
                                 u32 fill) {
    layers_ = layers;
    background_.Create(kArea.Width(), kArea.Height(), 32);
    // The setting holds the alpha in its top byte over a COLORREF.
    background_.Fill(nullptr, fill & 0xFFFFFF, fill >> 24);
    canvas_.Create(kArea.Width(), kArea.Height(), 32);
    canvas_.Clear();
    const Point at{kArea.left, kArea.top};
    for (LayerEntry* layer : {&backgroundLayer_, &textLayer_}) {
        // The text layer shows the canvas and the background layer shows the filled surface.
        layer->AttachSurface(layer == &textLayer_ ? &canvas_ : &background_, true);
        layer->SetPosition(&at);
        layer->scaled = true;
    }
    backgroundLayer_.priority = kPriority;
    // The text layer stacks directly above the background.
    textLayer_.priority = kPriority + 1;
    // Both layers start hidden. Show switches them together.
    backgroundLayer_.visible = textLayer_.visible = false;
    if (layers_) {
        layers_->AddLayer(&backgroundLayer_);
        layers_->AddLayer(&textLayer_);
    }
    nameDrawer_.SetLayer(layers_, &textLayer_, &kNameArea);
    textDrawer_.SetLayer(layers_, &textLayer_, &kTextArea);
    nameDrawer_.SetEscapes(false);
    textDrawer_.SetMessagePanel(engine);
    nameDrawer_.SetClock(clock);
    textDrawer_.SetClock(clock);
    SetColours(0xFFFFFF, 0xFFFFFF);
    visible_ = false;
}

void EngineMessagePanel::Show(bool on) {
    visible_ = on;
    // visible_ follows the request even when there is no layer manager.
    if (!layers_) return;
    layers_->SetVisible(&backgroundLayer_, on);
    layers_->SetVisible(&textLayer_, on);
}

bool EngineMessagePanel::SetVisible(bool on) {
    // Showing always clears the player's hide. The result is true only when the visibility
    // changed.
    if (on) hiddenByUser_ = false;
    if (visible_ == on) return false;
    Show(on);
    return true;
}

void EngineMessagePanel::ToggleVisible() {
    // True only when this toggle hides a panel that was visible.
    hiddenByUser_ = visible_;
    Show(!visible_);
}

void EngineMessagePanel::SetMessage(const std::string& name, const std::string& text,
                                    bool changed) {
    Show(true);
    hiddenByUser_ = false;
    // An unchanged message (the same id shown again) is typed out again all the same.
    (void)changed;
    ClearText();
    name_ = name;
    text_ = text;
    SetSpeakerName(name);
    textDrawer_.SetWordWrap(true);
    textDrawer_.SetText(text);
}

bool EngineMessagePanel::AddText(bool drawAll) {
    return textDrawer_.InterpretText(drawAll, true, nullptr, true);
}

i32 EngineMessagePanel::GetTextBottom() const {
    // One line pitch below the start: a start of 400 with pitch 24 gives 424.
    return textDrawer_.GetStartY() + textDrawer_.GetLinePitch();
}

void EngineMessagePanel::SetSpeakerName(const std::string& name) {
    nameDrawer_.Reset(false);
    // An empty name or "*" leaves the name area blank after the reset.
    if (name.empty() || name == "*") return;
    nameDrawer_.SetText(name);
    // The name is drawn whole at once rather than typed out.
    nameDrawer_.InterpretText(true, false, nullptr, true);
}

void EngineMessagePanel::SetColours(u32 nameColour, u32 textColour) {
    nameDrawer_.SetColor(nameColour);
    textDrawer_.SetColor(textColour);
}

void EngineMessagePanel::ClearText() {
    nameDrawer_.Reset(false);
    textDrawer_.Reset(false);
    textDrawer_.SetText("");
}

bool EngineMessagePanel::SetMode(i32 mode) {
    // Accepts modes 0 to 10. Anything else is refused and the mode is left unchanged.
    if (mode < 0 || mode > 10) return false;
    mode_ = mode;
    return true;
}

void EngineMessagePanel::TextDrawerOp25(u32 tick) {
    textDrawer_.AnimateWaitMark(static_cast<i32>(tick));
}

void EngineMessagePanel::TextDrawerOp26() {
    textDrawer_.EraseWaitMark();
}

}  // namespace vosk
