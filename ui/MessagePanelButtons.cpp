// The five buttons of the message panel's mode 10, drawn into the button strip beside the
// window: load, save, backlog, auto or skip play, settings.
#include <algorithm>
#include <cstdio>

#include "graphics/layers/CLayerManager.h"
#include "shell/SystemParameters.h"
#include "ui/CRect.h"
#include "ui/GUIManager.h"
#include "ui/MessagePanel.h"

namespace vosk {
namespace {

// The buttons' tops in the strip (screen y 451, 480, 508, 537, 565).
constexpr i32 kButtonTops[MessagePanel::kButtonCount] = {0, 29, 57, 86, 114};
// Index of the button whose pictures follow the play mode; look kToggleSecondLook holds its other
// pair of pictures.
constexpr int kToggleButton = 3;
constexpr int kToggleSecondLook = 5;

// Writes into a 32-byte buffer, so a longer result is cut short; 3 with "btn%02ds.png" gives
// "btn03s.png".
std::string Numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

// Pictures load only on the first call; the toggle look is picked before the buttons are bound to
// the second layer and enabled.
void MessagePanel::PrepareButtons() {
    if (!buttonsLoaded_) SetUpButtons();
    UpdateToggleButton();
    for (GUIComponent& button : buttons_) {
        button.SetLayer(layers_, inSecondLayer_.get());
        button.SetEnabled(true);
    }
    RedrawButtons();
}

void MessagePanel::SetUpButtons() {
    // Runs to kButtonCount inclusive, loading one look more than there are buttons; the second
    // loop binds none of the buttons to that last look.
    for (int n = 0; n <= kButtonCount; ++n) {
        ButtonLook& look = buttonLooks_[static_cast<size_t>(n)];
        (void)LoadPanelPicture(look.normal, Numbered("btn%02d.png", n));
        (void)LoadPanelPicture(look.hover, Numbered("btn%02ds.png", n));
    }
    for (int n = 0; n < kButtonCount; ++n) {
        GUIComponent& button = buttons_[static_cast<size_t>(n)];
        ButtonLook& look = buttonLooks_[static_cast<size_t>(n)];
        button.SetImages(&look.normal, &look.hover, &look.hover);
        button.SetName(Numbered("button%02d", n));
        // Kept inside the strip, so that a stand-in for a missing picture covers no more.
        const i32 top = kButtonTops[n];
        // Button 4 at top 114 with a 40-row picture ends at row 154, or at kButtonStripHeight if
        // that is smaller.
        const CRect region(0, top, std::min(look.normal.GetWidth(), kButtonStripWidth),
                           std::min(top + look.normal.GetHeight(), kButtonStripHeight));
        button.SetRegion(&region);
        button.SetEnabled(true);
        button.SetFocusable(false);
        // Without a manager the buttons are registered nowhere, and RedrawButtons redraws each one
        // itself.
        if (manager_) manager_->Insert(&button, false);
    }
    buttonsLoaded_ = true;
}

// The pictures and buttonsLoaded_ stay as they are, so the next PrepareButtons rebinds the buttons
// without loading again.
void MessagePanel::UnbindButtons() {
    for (GUIComponent& button : buttons_) {
        button.SetEnabled(false);
        button.SetLayer(layers_, nullptr);
    }
}

void MessagePanel::RedrawButtons() {
    if (manager_) {
        manager_->RedrawAll();
        return;
    }
    for (GUIComponent& button : buttons_) button.Redraw();
}

void MessagePanel::UpdateToggleButton() {
    if (!buttonsLoaded_) return;
    SystemParameters* parameters = Parameters();
    // Any nonzero play mode picks the second look; without settings the first look is used.
    const bool secondLook = parameters && parameters->GetPlayMode();
    ButtonLook& look =
        buttonLooks_[static_cast<size_t>(secondLook ? kToggleSecondLook : kToggleButton)];
    buttons_[kToggleButton].SetImages(&look.normal, &look.hover, &look.hover);
    RedrawButtons();
}

// PrepareButtons enables every button again, whatever this flag holds.
void MessagePanel::SetButtonsDisabled(bool disabled) {
    buttonsDisabled_ = disabled;
    for (GUIComponent& button : buttons_) button.SetEnabled(!disabled);
}

}  // namespace vosk
