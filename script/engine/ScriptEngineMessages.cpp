// Messages, choices and the game-menu commands.
#include <cstdio>

#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"
#include "ui/CRect.h"
#include "ui/GUIManager.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

constexpr i32 kChoiceTextHeight = 22;
// The choice menu is centred on this height of the screen (above the message window).
constexpr i32 kChoiceAreaHeight = 450;
constexpr u32 kChoiceTextColour = 0xC8C8FF;

}  // namespace

void ScriptEngine::ShowMessage(i32 id, const std::string& voice, const std::string& name,
                               const std::string& text, bool read) {
    // What the last line's sub-commands changed (a replacement of a layer, say) goes into the
    // context as this line begins, before anything takes this line's context: its snapshot
    // (taken as the statement began, for the saves), the scene and the backlog. A save of this
    // line then brings back the layers it began with. The flag raised when this line's own
    // sub-commands are ended early still rebuilds only after the line is handed on, since a load
    // plays this line and its sub-commands again.
    layersReset_ = DiscardSubCommands();
    if (layersReset_) {
        RecordCharLayer(-1, false);
        if (messageSnapshot_) messageSnapshot_->charLayerLines = context_->charLayerLines;
    }
    std::string shownName = name;
    for (char& c : shownName) {
        if (c == '~') c = ' ';
    }
    noWaitAfterMessage_ = false;
    const bool restoredChoice = id == choiceAfterLine_;
    choiceAfterLine_ = -1;
    const bool changed = id != messageId_;
    if (changed && messageId_ >= 0 && scriptPool_) scriptPool_->MarkRead(messageId_);
    messageText_ = text;
    messageName_ = shownName;
    messageId_ = id;
    messageVoice_ = voice;
    const i32 cycle = Setting(&SystemParameters::GetAutoSaveCycle, 0);
    if (cycle > 0 && statementsSinceSave_ >= cycle) {
        AutoSave();
        statementsSinceSave_ = 0;
    }
    messageRead_ = read;
    if (!read && playMode_ == kPlaySkip) playMode_ = kPlayNormal;
    messagePanel_.SetMessage(shownName, text, changed, true, false);
    messagePanel_.SetPauseIcon(
        id, scriptPool_ ? scriptPool_->FindNextMessageId(scriptPosition_ + 1) : -1);
    messageTextTop_ = messagePanel_.GetTextBottom();
    if (IsSkipKeyHeld()) {
        messagePanel_.AddText(true, false);
        if (DiscardSubCommands()) layersReset_ = true;
        AddMessageToBacklog(0);
        state_ = kStateRun;
        StopVoice();
        messagePanel_.SetSpeakerName("", true);
    } else {
        state_ = kStateTyping;
        env_.ticks->messageCountdown = 0;
        // A line without a voice of its own (written "*", which reaches here empty) leaves the
        // voice that plays alone: one that ".playVoice" or the line before started speaks on
        // under it, until "stopVoiceAtNext", the skip key or the next voice ends it.
        if (!voice.empty() && voice != "*") PlayVoice(voice);
    }
    gameMenuActive_ = false;
    if (restoredChoice && state_ == kStateTyping) {
        // The text stands whole in the next frame and the choice follows it at once.
        clickPending_ = true;
        noWaitAfterMessage_ = true;
    }
}

bool ScriptEngine::DiscardSubCommands() {
    bool acted = false;
    if (msgSubCommands_) {
        msgSubCommands_->ExecuteAll(true);
        acted = msgSubCommands_->HasActed();
    }
    msgSubCommands_ = std::make_unique<MsgSubCmdManager>(this, &env_.ticks->effectTicks);
    return acted;
}

void ScriptEngine::OnSubCommand(const std::string& text) {
    if (msgSubCommands_) msgSubCommands_->Add(text);
}

void ScriptEngine::AddMessageToBacklog(i32 pages) {
    if (Scene* scene = CurrentScene()) scene->StoreState(*context_);
    std::string text = messageText_;
    if (pages > 0) {
        // Up to and including the pages-th "\p"; the second byte of a double-byte character is
        // never taken for a backslash.
        i32 seen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const u8 c = static_cast<u8>(text[i]);
            if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
                ++i;
                continue;
            }
            if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'p' && ++seen == pages) {
                text.resize(i + 2);
                break;
            }
        }
    }
    backlog_.Add(messageVoice_, messageName_, text, messageId_, messageTextTop_, context_.get());
    if (layersReset_) RecordCharLayer(-1, false);
}

void ScriptEngine::StartSelect(const std::vector<std::string>& texts,
                               const std::vector<std::string>& targets) {
    if (texts.size() > kMaxChoices || targets.size() > kMaxChoices) return;
    // Without a single entry there is nothing to choose: the script goes on instead of waiting
    // for a choice that cannot come.
    if (texts.empty() || targets.empty()) {
        Log("A choice without entries is passed over.");
        return;
    }
    selectTargets_ = targets;
    BuildSelectMenu(texts);
    state_ = kStateSelect;
    gameMenu_.SetEnabled(true);
    AutoSave();
}

GUIComponent* ScriptEngine::GetSelectButton(i32 index) {
    if (!selectBuilt_ || index < 0 || index >= selectCount_) return nullptr;
    return &selectButtons_[static_cast<size_t>(index)];
}

void ScriptEngine::BuildSelectMenu(const std::vector<std::string>& texts) {
    ReleaseSelectMenu();
    const i32 n = std::min<i32>(static_cast<i32>(texts.size()), kMaxChoices);
    if (n == 0) {
        selectTargets_.clear();
        return;
    }
    (void)LoadLooseFilePicture(&selectBlur_, "SelectBlur.png");
    (void)LoadLooseFilePicture(&selectFocus_, "SelectFocus.png");
    (void)LoadLooseFilePicture(&selectActive_, "SelectActive.png");
    const i32 w = selectBlur_.GetWidth();
    const i32 h = selectBlur_.GetHeight();
    CTextDrawer drawer;
    drawer.ResetFonts("Times New Roman", nullptr);
    drawer.SetFont(kChoiceTextHeight, CTextDrawer::kDefaultRubySize);
    drawer.SetColor(kChoiceTextColour);
    drawer.SetShadow(true);
    drawer.SetEscapes(false);
    for (i32 i = n - 1; i >= 0; --i) {
        const ImageSurface* sources[3] = {&selectBlur_, &selectFocus_, &selectActive_};
        // The text's width, measured on a scratch line.
        ImageSurface line;
        (void)line.Create(std::max(w, 1), 26 + CTextDrawer::kDefaultRubySize, 32);
        drawer.SetCanvas(&line);
        drawer.SetText(texts[static_cast<size_t>(i)]);
        i32 width = 0;
        drawer.InterpretText(true, false, &width, true);
        for (i32 k = 0; k < 3; ++k) {
            ImageSurface& image = selectImages_[static_cast<size_t>(i * 3 + k)];
            (void)image.Create(w, h, 32);
            image.Clear();
            Blit(&image, sources[k], nullptr, 0, 0);
            drawer.SetCanvas(&image);
            drawer.SetStartPos(((w - width) / 2) & ~1,
                               (h - kChoiceTextHeight) / 2 - CTextDrawer::kDefaultRubySize);
            drawer.SetText(texts[static_cast<size_t>(i)]);
            drawer.InterpretText(true, false, nullptr, true);
        }
        GUIComponent& button = selectButtons_[static_cast<size_t>(i)];
        button.SetLayer(env_.layers, &selectLayer_);
        button.SetImages(&selectImages_[static_cast<size_t>(i * 3)],
                         &selectImages_[static_cast<size_t>(i * 3 + 1)],
                         &selectImages_[static_cast<size_t>(i * 3 + 2)]);
        char name[24];
        std::snprintf(name, sizeof name, "SELECT%d", i);
        button.SetName(name);
        const CRect region(0, i * h, w, i * h + h);
        button.SetRegion(&region);
    }
    (void)selectCanvas_.Create(w, h * n, 32);
    selectCanvas_.Clear();
    selectLayer_.AttachSurface(&selectCanvas_, true);
    selectLayer_.scaled = true;
    const Point at{(kScreenWidth - w) / 2, (kChoiceAreaHeight - h * n) / 2};
    selectLayer_.SetPosition(&at);
    selectLayer_.priority = kSelectPriority;
    selectLayer_.visible = true;
    env_.layers->AddLayer(&selectLayer_);
    selectCount_ = n;
    for (i32 i = 0; i < n; ++i) {
        GUIComponent& button = selectButtons_[static_cast<size_t>(i)];
        if (gui_) gui_->Add(&button);
        button.Redraw();
    }
    env_.layers->InvalidateLayer(&selectLayer_, nullptr);
    selectBuilt_ = true;
}

void ScriptEngine::ReleaseSelectMenu() {
    if (!selectBuilt_) return;
    for (i32 i = 0; i < selectCount_; ++i) {
        GUIComponent& button = selectButtons_[static_cast<size_t>(i)];
        if (gui_) gui_->Remove(&button);
        button.SetLayer(env_.layers, nullptr);
    }
    env_.layers->InvalidateLayer(&selectLayer_, nullptr);
    env_.layers->RemoveLayer(&selectLayer_);
    selectCanvas_.Release();
    for (ImageSurface& image : selectImages_) image.Release();
    selectBlur_.Release();
    selectFocus_.Release();
    selectActive_.Release();
    selectCount_ = 0;
    selectBuilt_ = false;
}

void ScriptEngine::OpenPanelFromGame(int kind, bool stopSounds) {
    playMode_ = kPlayNormal;
    FinishTransition();
    gameMenu_.SetEnabled(false);
    gameMenu_.Hide(false);
    if (stopSounds) {
        // Silence while the player sets the volumes; closing the panel brings the remembered
        // music and looping effects back at the new levels.
        StopBGM();
        StopSE();
        StopVoice();
    }
    const bool opened = env_.openPanel && env_.openPanel(kind);
    // No panel will close to bring the music back.
    if (stopSounds && !opened) ResumeSounds();
}

void ScriptEngine::OnButton(const std::string& name) {
    if (PanelOpen()) return;
    if (name.compare(0, 6, "button") == 0) {
        const std::string which = name.substr(6);
        if (state_ == kStateBacklog && which != "02") return;
        if (which == "00") {
            OpenPanelFromGame(kPanelLoad, false);
        } else if (which == "01") {
            OpenPanelFromGame(kPanelSave, false);
        } else if (which == "02") {
            if (!backlogRequested_) {
                backlogScroll_ = -1;
                backlogRequested_ = true;
            }
        } else if (which == "03") {
            messagePanel_.SetVisible(true);
            if (!windMode_ || Flag(&SystemParameters::GetPlayMode, false))
                playMode_ = playMode_ == kPlayAuto ? kPlayNormal : kPlayAuto;
            else
                playMode_ = playMode_ == kPlaySkip ? kPlayNormal : kPlaySkip;
        } else if (which == "04") {
            OpenPanelFromGame(kPanelConfig, true);
        }
        return;
    }
    if (name.compare(0, 6, "SELECT") == 0) {
        i32 index = -1;
        if (ScanDecimal(std::string_view(name).substr(6), index)) selectedIndex_ = index;
    }
}

void ScriptEngine::DoGameMenuCommand(i32 command) {
    if (state_ == kStateBacklog) return;
    switch (command) {
        case 0:
            playMode_ = Flag(&SystemParameters::GetPlayMode, false) ? kPlayAuto : kPlaySkip;
            break;
        case 1:
            QuickSave();
            break;
        case 2:
            OpenPanelFromGame(kPanelConfig, true);
            break;
        case 3:
            OpenPanelFromGame(kPanelLoad, false);
            break;
        case 4:
            OpenPanelFromGame(kPanelSave, false);
            break;
        case 6:
            messagePanel_.SetVisible(true);
            playMode_ = playMode_ == kPlaySkip ? kPlayNormal : kPlaySkip;
            break;
        case 7:
            messagePanel_.SetVisible(true);
            playMode_ = playMode_ == kPlayAuto ? kPlayNormal : kPlayAuto;
            break;
        case 8:
            playMode_ = kPlayNormal;
            messagePanel_.ToggleVisible();
            break;
        default:
            break;
    }
}

void ScriptEngine::QuickSave() {
    if (scriptPosition_ == lastQuickSaveIndex_) return;
    playMode_ = kPlayNormal;
    Scene* scene = CurrentScene();
    if (!scene) return;
    const i32 number = env_.parameters ? env_.parameters->GetQuickSaveFileNumber() : 0;
    std::string savePath;
    std::string thumbPath;
    if (!scene->GetSaveFileNames(number, savePath, thumbPath)) return;
    if (!scene->SaveGameWithThumbnail(savePath, thumbPath, "Quick save", -1)) {
        if (env_.reportFailure) env_.reportFailure(SaveFailedText(savePath));
        return;
    }
    // Only a save that worked counts: a failed one may be tried again at the same line.
    lastQuickSaveIndex_ = scriptPosition_;
    if (env_.parameters) env_.parameters->NextQuickSaveFileNumber();
    if (env_.showNotice) env_.showNotice("nmQuickSave.png", 500);
}

}  // namespace vosk
