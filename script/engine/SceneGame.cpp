#include "script/engine/SceneGame.h"

#include <algorithm>
#include <cstdio>

#include "core/ArchiveSet.h"
#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "platform/PopupMenu.h"
#include "script/engine/ScriptEngine.h"
#include "shell/MenuCommands.h"
#include "shell/ScriptFlags.h"
#include "shell/SystemParameters.h"
#include "stage/effects/ScreenEffect.h"
#include "storystate/SavedGameFile.h"
#include "ui/SaveSlots.h"
#include "ui/SaveThumbnail.h"

namespace vosk {
namespace {

// Where the counter's parts go on its picture.
constexpr i32 kBatteryX = 28;
constexpr i32 kBatteryY = 12;
constexpr i32 kDigitY = 13;
constexpr i32 kDigitX[5] = {597, 641, 672, 716, 747};
constexpr i32 kDigitCells = 11;
constexpr const char* kBatteryPictures[5] = {"", "batFull.png", "batMid.png", "batLow.png",
                                             "batZero.png"};

// The counter's seconds as the game clock's count that runs on from them. A negative value counts
// from 0: its 32-bit count would otherwise stand near the top of the clock, ending the game at
// once, or draw digits that are no time. A value past the last second counts from one second
// beyond it, which reads as the last second all the same and cannot wrap round the clock's 32
// bits to a short time.
u32 CounterTicks(i32 seconds) {
    return static_cast<u32>(std::clamp(seconds, 0, SceneGame::kCounterLimit + 1)) * 100;
}

bool ReadsAsInt(const Variable& store, const char* name, int& value) {
    std::string text;
    if (store.Get(name, text) != 0 || text.empty()) return false;
    return ScanDecimal(text, value);
}

}  // namespace

SceneGame::SceneGame() : SceneGame(ProcessEngineEnvironment()) {}

SceneGame::SceneGame(EngineEnvironment env) : env_(std::move(env)) {
    gui_.SetOwner(env_.layers);
    if (env_.startScriptName && env_.startScriptName->empty())
        *env_.startScriptName = kDefaultStartScript;
    started_ = false;
}

SceneGame::~SceneGame() {
    gui_.SetHandler(nullptr);
    digitStrip_.reset();
    Stop();
}

bool SceneGame::Start() {
    if (started_) return true;
    shownSeconds_ = -1;
    batteryLevel_ = 0;
    mouseState_ = 0;
    gui_.SetHandler(nullptr);
    engine_.reset();
    if (env_.gameStore) env_.gameStore->Remove("AppendPlaying", true);
    // The engine's notices (the frame's counter, the lines kept for the backlog, the saves it
    // asks for) are this scene's, also while a load from the title runs before the scene machine
    // has made this scene the current one.
    EngineEnvironment engineEnv = env_;
    engineEnv.currentScene = [this]() -> Scene* { return this; };
    engine_ = std::make_unique<ScriptEngine>(std::move(engineEnv), &gui_);
    if (!engine_->GetContext() || !engine_->GetScriptPool()) {
        engine_.reset();
        return false;
    }
    started_ = true;
    gui_.SetHandler(engine_.get());
    const std::string script = env_.startScriptName && !env_.startScriptName->empty()
                                   ? *env_.startScriptName
                                   : std::string(kDefaultStartScript);
    std::string why;
    if (!engine_->StartScriptAtLabel(script, &why)) {
        // The story cannot begin: say so once and go back to the title instead of trying again
        // every frame. The engine's empty script ends at the first frame.
        if (env_.errorBox) env_.errorBox("Script \"" + script + "\" cannot be opened" + why + ".");
    }
    return true;
}

void SceneGame::Stop() {
    engine_.reset();
    if (env_.gameStore) env_.gameStore->Clear();
    // The next scene starts from empty pictures in the first layer of every pair.
    if (env_.doubleBuffer) env_.doubleBuffer->ResetLayerBuffers();
    started_ = false;
}

// ---- the frame ----

bool SceneGame::Update() {
    if (engine_) {
        UpdateCounter();
        if (engine_->Update()) return true;
    }
    ReturnToMenu();
    return false;
}

void SceneGame::ReturnToMenu() {
    const auto pending = [this] { return env_.hasPendingScene && env_.hasPendingScene(); };
    if (pending()) return;
    const auto request = [this](SceneKind kind) {
        if (!env_.makeMenu || !env_.setPendingScene) return;
        if (std::unique_ptr<Scene> scene = env_.makeMenu(kind))
            env_.setPendingScene(std::move(scene));
    };
    const int exitTo = env_.gameStore ? GetExitFromEvent(*env_.gameStore) : -1;
    if (exitTo == 1) request(SceneKind::kReminiscences);
    if (exitTo == 999) request(SceneKind::kMemories);
    int value = 0;
    if (env_.gameStore && !pending() && ReadsAsInt(*env_.gameStore, "AppendPlaying", value) &&
        value == 1)
        request(SceneKind::kAppendMenu);
    if (env_.gameStore) {
        env_.gameStore->Remove("exitFromEvent", true);
        env_.gameStore->Remove("AppendPlaying", true);
    }
    if (!pending()) request(SceneKind::kMainMenu);
}

ImageSurface* SceneGame::FindCounterImage() const {
    // The counter shows on the script's frame picture "finder.png".
    ImageSurface* picture = engine_ ? engine_->GetFramePicture() : nullptr;
    return picture && picture->GetName() == kCounterPicture ? picture : nullptr;
}

void SceneGame::UpdateCounter() {
    const ScriptEngineContext* past = engine_->GetShownPastState();
    i32 seconds = std::min<i32>(static_cast<i32>(env_.ticks->finderTicks / 100), kCounterLimit);
    // The backlog view shows the counter as the shown message had it; a negative one had none.
    if (past) seconds = past->frameParam;
    if (seconds < 0) {
        digitStrip_.reset();
        return;
    }
    if (seconds != shownSeconds_ && !ShowCounter(seconds, past)) return;
    // The last second ends the game also when it was drawn before this frame: a game loaded at
    // 9:59:59 shows it from the load on, and its seconds never change again.
    if (seconds >= kCounterLimit && CounterRuns(past) && FindCounterImage()) ReturnToTitle();
}

bool SceneGame::CounterRuns(const ScriptEngineContext* past) const {
    return past || env_.gameStore->Exists("finderCounter");
}

bool SceneGame::ShowCounter(i32 seconds, const ScriptEngineContext* past) {
    if (!CounterRuns(past)) {
        digitStrip_.reset();
        return false;
    }
    if (!past) env_.gameStore->SetInt("finderCounter", seconds, false);
    ImageSurface* target = FindCounterImage();
    if (!target) {
        digitStrip_.reset();
        return false;
    }
    shownSeconds_ = seconds;
    Rect battery;
    Rect digits;
    DrawCounter(*target, seconds, battery, digits);
    env_.layers->InvalidateRect(&battery, nullptr);
    env_.layers->InvalidateRect(&digits, nullptr);
    return true;
}

void SceneGame::ReturnToTitle() {
    if ((env_.hasPendingScene && env_.hasPendingScene()) || !env_.makeMenu || !env_.setPendingScene)
        return;
    if (std::unique_ptr<Scene> title = env_.makeMenu(SceneKind::kMainMenu))
        env_.setPendingScene(std::move(title));
}

i32 SceneGame::BatteryLevel(i32 seconds) {
    if (seconds > 32400) return 4;
    if (seconds > 25200) return 3;
    if (seconds > 18000) return 2;
    return 1;
}

void SceneGame::DrawCounter(ImageSurface& target, i32 seconds, Rect& battery, Rect& digits) {
    if (!digitStrip_) {
        digitStrip_ = std::make_unique<ImageSurface>();
        if (!LoadPictureFromArchive(digitStrip_.get(), kArchiveSys, "finderNumber.png", true) ||
            !digitStrip_->IsReady()) {
            (void)digitStrip_->Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
            digitStrip_->Fill(nullptr, 0, 255);
        }
    }
    battery = Rect{};
    const i32 level = BatteryLevel(seconds);
    if (level != batteryLevel_) {
        ImageSurface picture;
        (void)LoadPictureFromArchive(&picture, kArchiveSys, kBatteryPictures[level], true);
        Blit(&target, &picture, nullptr, kBatteryX, kBatteryY);
        battery = Rect{kBatteryX, kBatteryY, kBatteryX + picture.GetWidth(),
                       kBatteryY + picture.GetHeight()};
        batteryLevel_ = level;
    }
    const i32 s = std::clamp(seconds, 0, kCounterLimit);
    const i32 values[5] = {s / 3600, (s / 600) % 6, (s / 60) % 10, (s % 60) / 10, s % 10};
    const i32 cell = digitStrip_->GetHeight() / kDigitCells;
    for (int i = 0; i < 5; ++i) {
        const Rect source{0, values[i] * cell, digitStrip_->GetWidth(), values[i] * cell + cell};
        Blit(&target, digitStrip_.get(), &source, kDigitX[i], kDigitY);
    }
    digits = Rect{kDigitX[0], kDigitY, kDigitX[4] + digitStrip_->GetWidth(), kDigitY + cell};
}

void SceneGame::StoreState(ScriptEngineContext& record) {
    if (!engine_ || !FindCounterImage()) return;
    record.frameParam = env_.gameStore->Exists("finderCounter") ? shownSeconds_ : -1;
}

void SceneGame::RestoreState(ScriptEngineContext& /*record*/) {
    ImageSurface* target = FindCounterImage();
    if (!target) return;
    i32 value = 0;
    if (const ScriptEngineContext* past = engine_ ? engine_->GetShownPastState() : nullptr)
        value = past->frameParam;
    else
        env_.gameStore->GetInt("finderCounter", value);
    // A negative value shows and runs from 0, as a set one does (CounterTicks). One past the last
    // second stays as it is, so that the next frame finds the capped seconds different, draws
    // them and ends the game.
    value = std::max(value, 0);
    // A picture read afresh has no battery drawn on it yet.
    batteryLevel_ = 0;
    Rect battery;
    Rect digits;
    DrawCounter(*target, value, battery, digits);
    env_.layers->InvalidateRect(&battery, nullptr);
    env_.layers->InvalidateRect(&digits, nullptr);
    shownSeconds_ = value;
    env_.ticks->finderTicks = CounterTicks(value);
}

void SceneGame::OnVariableValue(Variable& store, const std::string& name, int value) {
    if (&store != env_.gameStore || name != "finderCounter") return;
    env_.ticks->finderTicks = CounterTicks(value);
    shownSeconds_ = -1;
}

void SceneGame::OnVariableChanged(Variable& store, const std::string& name,
                                  const std::string& text) {
    OnVariableValue(store, name, ScanDecimalOr(text, 0));
}

// ---- input and commands ----

void SceneGame::OnWheel(int /*x*/, int /*y*/, int delta) {
    if (engine_ && !engine_->IsInputLocked()) engine_->OnWheel(delta);
}

void SceneGame::OnMouse(int x, int y, int state, int move) {
    if (!gui_.OnMouse(x, y, state != 0) && engine_) {
        if (move == 0)
            engine_->OnClick(state != 0, x, y);
        else
            engine_->OnMouse(x, y);
    }
    mouseState_ = state;
}

bool SceneGame::OnMiddleClick() {
    if (!engine_) return true;
    if (engine_->IsInputLocked() && !engine_->GetShownPastState()) return true;
    MessagePanel& panel = engine_->GetMessagePanel();
    if (panel.SetVisible(true) || gui_.OnKeyDown(0x20)) return true;
    const i32 state = engine_->GetState();
    if (state == kStatePage || state == kStateClick) {
        if (engine_->GetPlayMode() == kPlayNormal)
            panel.ToggleVisible();
        else
            engine_->SetPlayMode(kPlayNormal);
    } else if (state == kStatePanelFade) {
        engine_->SetState(kStatePanelDone);
    }
    return true;
}

bool SceneGame::OnRightClick() {
    return engine_ ? engine_->OnRightClick() : false;
}

bool SceneGame::MoviePlaying() const {
    return env_.isMoviePlaying && env_.isMoviePlaying();
}

void SceneGame::Interrupt() {
    if (engine_) engine_->SetPlayMode(kPlayNormal);
    if (MoviePlaying() && env_.stopMovie) env_.stopMovie();
}

bool SceneGame::OnKeyDown(int vk, i64 /*keyData*/) {
    return engine_ ? engine_->OnKey(vk) : false;
}

bool SceneGame::OnKeyUp(int vk, i64 /*keyData*/) {
    return engine_ && gui_.GetHandler() == engine_.get() && gui_.OnKeyUp(vk);
}

bool SceneGame::IsBacklogShown() const {
    return engine_ && engine_->GetState() == kStateBacklog;
}

void SceneGame::DoCommand(const std::string& name) {
    if (!engine_) return;
    engine_->FinishTransition();
    if (name == "qsave") {
        engine_->DoGameMenuCommand(1);
        return;
    }
    if (IsBacklogShown()) return;
    const i32 mode = engine_->GetPlayMode();
    if (name == "hideMessage") {
        engine_->SetPlayMode(kPlayNormal);
        engine_->GetMessagePanel().ToggleVisible();
    } else if (name == "load") {
        engine_->DoGameMenuCommand(3);
    } else if (name == "save") {
        engine_->DoGameMenuCommand(4);
    } else if (name == "auto") {
        engine_->GetMessagePanel().SetVisible(true);
        engine_->SetPlayMode(mode == kPlayAuto ? kPlayNormal : kPlayAuto);
    } else if (name == "skip") {
        engine_->GetMessagePanel().SetVisible(true);
        engine_->SetPlayMode(mode == kPlaySkip ? kPlayNormal : kPlaySkip);
    } else if (name == "config") {
        engine_->DoGameMenuCommand(2);
    }
}

void SceneGame::AppendContextMenu(PopupMenu& top, PopupMenu& game) {
    const bool fromMenu = env_.gameStore && (ExitFromEventExists(*env_.gameStore) ||
                                             env_.gameStore->Exists("AppendPlaying"));
    game.Append(kCmdReturnToMenu, fromMenu ? "Return to menu (&M)" : "Return to top menu (&M)");
    const bool panelOpen = env_.isPanelOpen && env_.isPanelOpen();
    const bool shown = !engine_ || engine_->GetMessagePanel().IsVisible();
    const i32 mode = engine_ ? engine_->GetPlayMode() : kPlayNormal;
    const bool noSaves = env_.gameStore && ProhibitSaveLoadExists(*env_.gameStore);
    top.Append(kCmdHideMessage, shown ? "Hide message panel (&H)" : "Show message panel (&H)",
               false, panelOpen || !engine_ || !engine_->GetContext());
    top.Append(kCmdAutoPlay, "Play automatically (&A)", mode == kPlayAuto, panelOpen);
    top.Append(kCmdSkip, "Skip messages (&K)", mode == kPlaySkip, panelOpen);
    top.Append(kCmdQuickSave, "Quick save (&Q)", false, panelOpen || noSaves);
    top.Append(kCmdSave, "Save (&S)", false, panelOpen || noSaves);
    top.Append(kCmdLoad, "Load (&L)", false, panelOpen || noSaves);
    top.Append(kCmdConfig, "System configuration (&C)", false, panelOpen);
    top.AppendSeparator();
}

bool SceneGame::AllowScreenSaver() {
    if (!engine_) return true;
    // Nobody touches the input while a movie plays or the story runs by itself.
    return engine_->GetPlayMode() == kPlayNormal && !MoviePlaying();
}

Scene::ShownLineInfo SceneGame::ShownLine() const {
    if (!engine_) return {};
    const LineState state = engine_->WaitsForClick() ? LineState::kWhole
                            : engine_->TypesLine()   ? LineState::kTyping
                                                     : LineState::kNone;
    return {state, engine_->GetMessageId()};
}

void SceneGame::OnVoiceFinished(int channel) {
    if (engine_) engine_->OnChannelFinished(channel);
}

void SceneGame::UpdateStage() {
    if (engine_) engine_->UpdateStage();
}

void SceneGame::OnPanelOpened() {
    if (!engine_) return;
    if (ScreenEffect* effect = engine_->GetEffect(); effect && effect->EndsOnSceneRequest())
        engine_->DeleteEffect();
}

void SceneGame::BeginFrameCapture() {
    if (engine_) engine_->HideEffectForCapture(true);
}

void SceneGame::EndFrameCapture() {
    if (engine_) engine_->HideEffectForCapture(false);
}

void SceneGame::OnPanelClosed() {
    if (engine_) engine_->ResumeSounds();
}

void SceneGame::OnConfigChanged(int /*screenMode*/) {
    if (!engine_) return;
    MessagePanel& panel = engine_->GetMessagePanel();
    panel.ApplyFontSettings();
    panel.UpdateToggleButton();
    engine_->ApplyAnimationSetting();
    // The screen-effect setting may have changed: the effect stops or comes back at once.
    if (engine_->GetContext()) engine_->RestartEffect(*engine_->GetContext(), nullptr);
}

void SceneGame::ApplyVolumes() {
    if (!engine_) return;
    if (engine_->GetContext()) engine_->SetBGMVolume(engine_->GetContext()->bgmVolume);
    engine_->ApplySoundSettings();
}

bool SceneGame::GetSaveFileNames(int number, std::string& savePath, std::string& thumbPath) {
    if (number < 0 || number >= 10000) return false;
    const bool append = env_.gameStore && ReadsAppendPlaying(*env_.gameStore);
    const std::string name = SaveSlotBaseName(number, append);
    savePath = env_.saveFolder + name + ".sav";
    thumbPath = env_.saveFolder + name + ".png";
    return true;
}

bool SceneGame::SaveGameWithThumbnail(const std::string& savePath, const std::string& thumbPath,
                                      const std::string& comment, int backlogLimit) {
    if (!env_.saveThumbnail) return SaveWithPicture(savePath, thumbPath, comment, backlogLimit, {});
    return SaveWithPicture(savePath, thumbPath, comment, backlogLimit,
                           [&](const std::string& file) {
                               const FrameCaptureScope capture(this);
                               return env_.saveThumbnail(file);
                           });
}

bool SceneGame::SaveGame(const std::string& savePath, const std::string& thumbPath,
                         const std::string& comment, ImageSurface* thumbnail, int backlogLimit) {
    if (!thumbnail) return SaveWithPicture(savePath, thumbPath, comment, backlogLimit, {});
    return SaveWithPicture(
        savePath, thumbPath, comment, backlogLimit,
        [&](const std::string& file) { return WriteSaveThumbnail(*thumbnail, file); });
}

// The picture is written once the save is, and the two take the slot together (ScriptSave::
// Close): a save never stands beside another save's picture, and a picture that cannot be
// written (a full disk, a file-size limit) fails the save, the slot keeping what it held.
bool SceneGame::SaveWithPicture(const std::string& savePath, const std::string& thumbPath,
                                const std::string& comment, int backlogLimit,
                                const std::function<bool(const std::string& file)>& write) {
    if (!engine_) return false;
    SaveCompanion picture;
    if (write && !thumbPath.empty()) {
        picture = {thumbPath, [&](const std::string& file) {
                       if (write(file)) return true;
                       if (env_.log) env_.log("The thumbnail " + thumbPath + " cannot be written.");
                       return false;
                   }};
    }
    return engine_->SaveGame(savePath, kSaveTag, comment, backlogLimit, picture);
}

bool SceneGame::LoadGame(const std::string& savePath) {
    return engine_ && engine_->RestoreFromSave(savePath, kSaveTag);
}

std::string SceneGame::LoadError() const {
    return engine_ ? engine_->GetSaveError() : std::string();
}

}  // namespace vosk
