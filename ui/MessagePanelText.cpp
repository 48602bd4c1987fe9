// The message panel's text: speaker names, the name plate, the text as it is revealed, pages and
// pause marks.
#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "shell/AppGlobals.h"
#include "shell/SpeakerNames.h"
#include "ui/MessagePanel.h"
#include "ui/MessagePanelHandler.h"
#include "ui/SpeakerLabel.h"

namespace vosk {

void MessagePanel::ClearText() {
    nameDrawer_.Reset(true);
    textDrawer_.Reset(true);
    ResetPosition();
}

bool MessagePanel::SetMessage(const std::string& speaker, const std::string& text, bool newPage,
                              bool lipFlag, bool wholeReset) {
    switch (mode_) {
        case 1:
        case 10:
            nameDrawer_.ResetCursor();
            textDrawer_.Reset(wholeReset);
            ResetPosition();
            break;
        case 2:
        case 4:
            if (newPage) {
                ClearText();
            } else if (textDrawer_.GetStartX() != textDrawer_.GetClipLeft()) {
                // The message goes on with the page, its name beside its first line.
                textDrawer_.NewLine();
                nameDrawer_.ResetCursor();
                nameDrawer_.SetStartPos(nameDrawer_.GetClipLeft(), textDrawer_.GetStartY());
            }
            textBottom_ = textDrawer_.GetStartY();
            break;
        case 3:
        case 5:
        case 6:
            ClearText();
            break;
        default:
            break;
    }
    const i32 style = SetSpeakerName(speaker, lipFlag);
    const std::string shown = ReadSpeakerLabel(speaker).shown;
    if (mode_ == 10) ShowNamePlate(shown);
    if (mode_ != 4 && !shown.empty()) DrawName(shown);
    textDrawer_.SetText(text);
    return style != SpeakerLabel::kNoName;
}

void MessagePanel::DrawName(const std::string& shown) {
    if (!nameDrawer_.GetCanvas()) return;
    nameDrawer_.SetText(mode_ == 1 ? FrameSpeakerName(shown) : shown);
    nameDrawer_.InterpretText(true, true, nullptr, false);
    if (mode_ == 1) textDrawer_.NewLine();
}

void MessagePanel::ShowNamePlate(const std::string& shown) {
    ImageSurface* surface = panelSurface_.get();
    if (!surface || !surface->IsReady()) return;
    const Rect plate{0, 0, kPlateWidth, kPlateHeight};
    // The whole plate area is cleared before every copy, not only when no plate is found: where
    // the copy does not reach (below a last plate shorter than its cell, beside a plates picture
    // narrower than the area) the area shows clear, what lies under the panel, rather than the
    // rows the speaker before left there or the panel's own picture, which would read as part of
    // this speaker's plate.
    surface->Fill(&plate, 0, 0);
    const int row = shown.empty()      ? -1
                    : env_.findSpeaker ? env_.findSpeaker(shown)
                                       : FindSpeakerIndex(shown);
    if (row >= 0 && namePlates_) {
        const i64 top = static_cast<i64>(row) * kPlateHeight;
        if (top < namePlates_->GetHeight()) {
            // The copy is cut to both pictures: a last plate shorter than its cell shows the rows
            // it has.
            const Rect cell{0, static_cast<i32>(top), kPlateWidth,
                            static_cast<i32>(top) + kPlateHeight};
            Blit(surface, namePlates_.get(), &cell, 0, 0);
        }
    }
    Layers().InvalidateLayer(panelLayer_.get(), &plate);
}

i32 MessagePanel::SetSpeakerName(const std::string& speaker, bool lipFlag) {
    const SpeakerLabel label = ReadSpeakerLabel(speaker);
    if (speaker.empty()) {
        ApplySpeaker(std::string(), lipFlag);
        return SpeakerLabel::kPlain;
    }
    const std::string& header = env_.speakerHeader ? *env_.speakerHeader : App().speakers.header;
    if (label.key != header) ApplySpeaker(label.key, lipFlag);
    return label.style;
}

void MessagePanel::ApplySpeaker(const std::string& key, bool lipFlag) {
    if (lipFlag && handler_) handler_->OnSpeakerChanged(key);
}

bool MessagePanel::AddText(bool allAtOnce, bool apply) {
    textDrawer_.SetWordWrap(true);
    const i32 startYBefore = textDrawer_.GetStartY();
    const bool more = textDrawer_.InterpretText(allAtOnce, true, nullptr, apply);
    if (mode_ == 1 && textDrawer_.GetStartY() != startYBefore) MoveUpWithText();
    return more;
}

void MessagePanel::MoveUpWithText() {
    LayerEntry* layer = panelLayer_.get();
    if (!layer) return;
    const i32 h = ImageSurface::kScreenHeight;
    const i32 bottom = layer->position.y + 31 + textDrawer_.GetStartY();
    if (bottom < h) return;
    const i32 below = layer->position.y - h + PictureHeight();
    if (below <= 0) return;
    const i32 step = std::min(bottom - h + 4, below);
    const Point place{layer->position.x, layer->position.y - step};
    Layers().SetPosition(layer, &place, false);
}

void MessagePanel::FlushText(i32 pages) {
    textDrawer_.SkipPages(pages);
}

void MessagePanel::SetPauseIcon(i32 id, i32 nextId) {
    const bool nextPage = (mode_ == 2 || mode_ == 4) && id != nextId;
    currentPause_ = nextPage ? &nextPagePauseMark_ : &pauseMark_;
    textDrawer_.SetWaitMarkSurface(const_cast<ImageSurface*>(currentPause_));
}

void MessagePanel::SetPage(i32 y) {
    if (mode_ != 2 && mode_ != 4) return;
    nameDrawer_.SetStartPos(nameDrawer_.GetClipLeft(), y);
    textDrawer_.SetStartPos(textDrawer_.GetClipLeft(), y);
}

bool MessagePanel::MeasureOrDrawText(i32 time) {
    return textDrawer_.AnimateWaitMark(time);
}

void MessagePanel::FlushTextDrawer() {
    textDrawer_.EraseWaitMark();
}

void MessagePanel::SetNameColour(u32 colorRef) {
    nameColour_ = colorRef;
    nameDrawer_.SetColor(colorRef);
}

void MessagePanel::SetTextColour(u32 colorRef) {
    textColour_ = colorRef;
    textDrawer_.SetColor(colorRef);
}

void MessagePanel::SetColours(u32 nameColour, u32 textColour) {
    SetNameColour(nameColour);
    SetTextColour(textColour);
}

}  // namespace vosk
