/*
 * Builds the script engine from its environment and drives it frame by frame. The constructor
 * wires the sound and movement listeners and runs Init, which resets every piece of play state and
 * puts a black stage up. Each frame Update serves the game menu, the stage and the running
 * movement, then loops the wait-state handlers, and steps one statement only when none of them
 * holds the frame. When a statement reports the end, the script named by the system store's "NEXT"
 * is opened through StartScriptAtLabel, which loads a fresh pool before it replaces the running
 * one. The destructor tears members down in an order that keeps the pointers between them valid.
 */
#include "script/engine/ScriptEngine.h"

#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureLoader.h"
#include "script/engine/ScriptPool.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "stage/effects/ScreenEffect.h"
#include "ui/CutinImage.h"
#include "ui/GUIManager.h"

namespace vosk {

namespace {

// The message panel gets only the layer manager, the parameters and the clock out of the whole
// environment.
MessagePanelEnvironment PanelEnvironment(const EngineEnvironment& env) {
    MessagePanelEnvironment panel;
    panel.layers = env.layers;
    panel.parameters = env.parameters;
    panel.ticks = env.ticks;
    return panel;
}

}  // namespace

// env_ is declared before the panel, sound and movement members, so each is built from the
// moved-in env_ and never from the moved-from parameter.
ScriptEngine::ScriptEngine(EngineEnvironment env, GUIManager* gui)
    : env_(std::move(env)),
      messagePanel_(PanelEnvironment(env_)),
      sound_(std::make_unique<EngineSound>(env_.soundChannels, env_.parameters, env_.ticks)),
      movement_(std::make_unique<StageMovement>(env_.ticks)) {
    sound_->SetLog(env_.log);
    // Each rotation step is drawn, then recorded with its angle, destination and source.
    movement_->SetRotationListener(
        [this](StageMovement::Layer layer, const RotationTrack& track, double angle) {
            DrawRotation(layer, track, angle);
            RecordRotation(layer, angle, track.destination, track.source);
        });
    // A stopped voice closes the mouths. Init's result is dropped: a failed Init leaves
    // initialised_ false, and Update then returns false from the first frame.
    sound_->SetVoiceStopListener([this] { CloseLips(); });
    (void)Init(env_.systemStore, env_.gameStore, gui);
}

ScriptEngine::~ScriptEngine() {
    ReleaseCaptureIfHeld();
    if (systemStore_ && systemStore_->IsKeptInFile()) systemStore_->SaveFile();
    if (env_.saveSeenPictures) env_.saveSeenPictures();
    ReleaseSelectMenu();
    msgSubCommands_.reset();
    messagePanel_.Release();
    // The handler is cleared only while it is still this engine, so a handler set since then
    // stays.
    if (gui_ && gui_->GetHandler() == this) gui_->SetHandler(nullptr);
    // The pool goes before the context its statements may still point into.
    scriptPool_.reset();
    effect_.reset();
    transition_.Finish();
    sound_->StopEveryChannel();
    // The character layers take their animators out of the stage records, whose animators ask
    // the layers for their pictures: the layers go first, then the records, then the manager.
    if (charLayers_) charLayers_->ClearCharLayers(0, 0, false);
    nextStage_.reset();
    stage_.reset();
}

// Returns false, with initialised_ left false, when the layer manager, clock or either store is
// missing; past that check each step resets one piece of play state, so a second Init starts
// afresh.
bool ScriptEngine::Init(Variable* systemStore, Variable* gameStore, GUIManager* gui) {
    initialised_ = false;
    if (!env_.layers || !env_.ticks || !systemStore || !gameStore) return false;
    env_.layers->InvalidateAll();
    context_ = std::make_unique<ScriptEngineContext>();
    messageSnapshot_.reset();
    SetTransitionRecord(0, "", 50);
    playMode_ = kPlayNormal;
    skipAllowed_ = true;
    gui_ = gui;
    state_ = resumeState_ = kStateRun;
    systemStore_ = systemStore;
    gameStore_ = gameStore;
    // The pool is installed only after context_ exists, since SetScriptPool writes the script
    // pointer and name into it.
    SetScriptPool(MakePool());
    bgX_ = bgY_ = fgX_ = fgY_ = 0;
    SizeImageCaches();
    clickPending_ = noWaitAfterMessage_ = capturing_ = false;
    choiceAfterLine_ = -1;
    backlog_.Clear();
    backlog_.SetParam(this);
    backlogScroll_ = backlogDrag_ = 0;
    backlogTarget_ = backlogIndex_ = -1;
    returnState_ = kStateRun;
    backlogRequested_ = false;
    messageId_ = -1;
    inBacklog_ = false;
    backlogContext_ = nullptr;
    // The gauge is loaded before the backlog is handed the addresses of its pictures.
    LoadBacklogGauge();
    backlog_.SetGaugePictures(&gauge_, &gaugeBall_);
    sound_->StopAll();
    sound_->SetContext(context_.get());
    effect_.reset();
    effectEndRequested_ = false;
    animationOn_ = Flag(&SystemParameters::GetAnimation, true);
    ReleaseSelectMenu();
    selectedIndex_ = -1;
    // gui may be null; the engine then runs without being the widgets' handler.
    if (gui_) {
        gui_->SetOwner(env_.layers);
        gui_->SetHandler(this);
    }
    gameMenu_.LoadResources(this, env_.layers);
    gameMenuActive_ = false;
    statementsSinceSave_ = 0;
    ctrlSkip_ = Flag(&SystemParameters::GetCls, false);
    windMode_ = systemStore_->Exists("Wind");
    standOriginTopLeft_ = systemStore_->Exists("StandOriginTopLeft");
    pagesShown_ = 0;
    messagePanel_.Rebuild(this, gui_);
    skipDisabled_ = false;
    cutin_ = std::make_unique<CutinImage>(env_.layers);
    frame_.Attach(env_.layers);
    BindTransition();
    lastQuickSaveIndex_ = -1;
    // The first stage is a black picture at zero offsets with no stands, committed at once, so a
    // stage exists before the first statement runs.
    SetStage("BLACK.png", 0, 0, "", 0, 0, {}, {}, {});
    CommitStage(false);
    initialised_ = true;
    return true;
}

// The pool logs through Log, which drops lines when the environment gives no log.
std::unique_ptr<ScriptPool> ScriptEngine::MakePool() {
    ScriptPoolSetup setup;
    setup.engine = this;
    setup.scripts = env_.scripts;
    setup.scriptKey = env_.scriptKey;
    setup.saveFolder = env_.saveFolder;
    setup.log = [this](const std::string& line) { Log(line); };
    return std::make_unique<ScriptPool>(std::move(setup));
}

// A null pool is allowed: the script name becomes empty and StepStatement returns false.
void ScriptEngine::SetScriptPool(std::unique_ptr<ScriptPool> pool) {
    scriptPool_ = std::move(pool);
    // Stepping moves on before it runs a statement: from here the first statement runs.
    scriptPosition_ = kBeforeFirstStatement;
    context_->scriptPointer = kBeforeFirstStatement;
    context_->scriptFilename = scriptPool_ ? scriptPool_->GetScriptName() : std::string();
}

Scene* ScriptEngine::CurrentScene() const {
    return env_.currentScene ? env_.currentScene() : nullptr;
}

// Without parameters the fallback is returned, so Flag(&SystemParameters::GetAnimation, true)
// gives true.
i32 ScriptEngine::Setting(i32 (SystemParameters::*getter)() const, i32 fallback) const {
    return env_.parameters ? (env_.parameters->*getter)() : fallback;
}

bool ScriptEngine::Flag(bool (SystemParameters::*getter)() const, bool fallback) const {
    return env_.parameters ? (env_.parameters->*getter)() : fallback;
}

// A missing or unready loose file falls back to a blank 18x144 gauge and a screen-sized ball, so
// later draws always have a sized picture.
void ScriptEngine::LoadBacklogGauge() {
    if (!LoadLooseFilePicture(&gauge_, "backlogGauge.png") ||
        !gauge_.IsReady()) {
        (void)gauge_.Create(18, 144, 32);
        gauge_.Clear();
    }
    (void)gaugeWork_.Create(gauge_.GetWidth(), gauge_.GetHeight(), 32);
    gaugeWork_.Clear();
    Blit(&gaugeWork_, &gauge_, nullptr, 0, 0);
    if (!LoadLooseFilePicture(&gaugeBall_, "ball.png") ||
        !gaugeBall_.IsReady()) {
        (void)gaugeBall_.Create(kScreenWidth, kScreenHeight, 32);
        gaugeBall_.Clear();
    }
    // Removed before it is added again, so a second Init does not list the layer twice.
    if (env_.layers->HasLayer(&gaugeLayer_)) env_.layers->RemoveLayer(&gaugeLayer_);
    gaugeLayer_.AttachSurface(&gaugeWork_, true);
    const Point at{kGaugeX, kGaugeY};
    gaugeLayer_.SetPosition(&at);
    gaugeLayer_.priority = kGaugePriority;
    gaugeLayer_.scaled = true;
    gaugeLayer_.visible = false;
    env_.layers->AddLayer(&gaugeLayer_);
}

void ScriptEngine::ShowBacklogGauge(bool on) {
    env_.layers->SetVisible(&gaugeLayer_, on);
    env_.layers->InvalidateLayer(&gaugeLayer_, nullptr);
}

// ---- the frame step ----

bool ScriptEngine::Update() {
    if (!initialised_) return false;
    // While a panel is open, only the game menu updates; the stage, movement and statements stand
    // still.
    if (PanelOpen()) {
        gameMenu_.Update();
        return true;
    }
    UpdateGameMenuEnabling();
    gameMenu_.Update();
    UpdateStage();
    StepMovement();
    // A character layer still updating holds statements back for this frame even when no state
    // waits.
    bool hold = false;
    if (RunStateLoop(hold)) return true;
    if (hold) return true;
    return StepStatement();
}

// Outside the click, page and select states the menu is disabled and also hidden.
void ScriptEngine::UpdateGameMenuEnabling() {
    const bool enabled = state_ == kStateClick || state_ == kStatePage || state_ == kStateSelect;
    gameMenu_.SetEnabled(enabled);
    if (!enabled) gameMenu_.Hide(false);
}

bool ScriptEngine::RunStateLoop(bool& hold) {
    // A handler that changes the state is followed by the new state's handler in the same
    // frame; the bound only guards against two handlers handing the state back and forth.
    for (int round = 0; round < 64; ++round) {
        // Pending sub-commands run each round, without force.
        if (msgSubCommands_ && msgSubCommands_->HasCommands()) msgSubCommands_->ExecuteAll(false);
        // A motion picture that ended is saved as ended.
        const auto recordEnded = [this](i32 key) { RecordCharLayer(key, false); };
        hold = charLayers_ && charLayers_->UpdateAll(recordEnded);
        bool again = false;
        const bool waits = ServeState(again);
        if (waits) return true;
        if (!again) return false;
    }
    // Reaching the bound ends the frame as if a state waited.
    return true;
}

// Advances before it fetches, so from kBeforeFirstStatement (-1) the first statement fetched is
// index 0. A tagged statement is skipped unless the current scene's QueryStatementFlag is true; a
// missing statement ends the step with false.
bool ScriptEngine::StepStatement() {
    if (!scriptPool_) return false;
    CommandBase* statement = nullptr;
    for (;;) {
        scriptPosition_ += 1;
        statement = scriptPool_->GetStatement(scriptPosition_);
        if (!statement) return false;
        const char tag = statement->GetTag();
        if (tag == 0) break;
        // A tagged statement runs only while the scene answers for its tag.
        Scene* scene = CurrentScene();
        if (scene && scene->QueryStatementFlag()) break;
    }
    // The pointer is set only to the statement that actually runs, never to a skipped one.
    context_->scriptPointer = scriptPosition_;
    const i32 id = statement->GetMessageId();
    if (id >= 0) {
        context_->scriptId = id;
        // Taken before Execute, so the snapshot holds the state as the message begins.
        if (scriptPool_->IsMessageStatement(statement)) messageSnapshot_ = context_->Clone();
    }
    const bool goesOn = statement->Execute();
    statementsSinceSave_ += 1;
    pagesShown_ = 0;
    // Execute returning false ends the script, and the one named by "NEXT" is tried.
    if (!goesOn) return ChainNextScript();
    const i32 next = statement->GetNextStageIndex();
    if (next >= 0 && scriptPool_) {
        // The statement named as next gets a chance to prefetch before it runs.
        if (CommandBase* ahead = scriptPool_->GetStatement(next)) ahead->Prefetch();
    }
    return true;
}

bool ScriptEngine::ChainNextScript() {
    std::string next;
    systemStore_->Get("NEXT", next);
    // No "NEXT" value: the script simply ends and Update returns false.
    if (next.empty()) return false;
    std::string name = next;
    std::string label;
    // Split at the last '#': "a.sc#intro" gives name "a.sc" and label "intro"; "a.sc#" gives an
    // empty label and opens "a.sc" at its start.
    const size_t hash = next.rfind('#');
    if (hash != std::string::npos) {
        name = next.substr(0, hash);
        label = next.substr(hash + 1);
    }
    // The ending script's read flags are saved before its pool is replaced.
    if (scriptPool_) (void)scriptPool_->SaveReadFlags();
    std::string why;
    // The next script starts as any script does, and so forgets the last quick save too: the
    // statement index kept for it belongs to the script that ended, and would refuse a quick
    // save on the same index of the new one.
    const bool opened = StartScriptAtLabel(label.empty() ? name : name + "#" + label, &why);
    if (!opened) Log("Script \"" + name + "\" named by NEXT cannot be opened" + why + ".");
    // Removed whether or not the script opened, so a later end of script does not chain to it
    // again.
    systemStore_->Remove("NEXT", true);
    return opened;
}

// ---- scripts ----

bool ScriptEngine::StartScriptAtLabel(const std::string& nameAndLabel, std::string* why) {
    std::string name = nameAndLabel;
    std::string label;
    const size_t hash = nameAndLabel.rfind('#');
    if (hash != std::string::npos) {
        name = nameAndLabel.substr(0, hash);
        label = nameAndLabel.substr(hash + 1);
    }
    // The new pool is opened beside the running one; loadingPool_ points at it only while Open
    // runs.
    std::unique_ptr<ScriptPool> pool = MakePool();
    loadingPool_ = pool.get();
    const bool opened = pool->Open(name, false, why);
    loadingPool_ = nullptr;
    // On failure the running script, its cut-ins and its quick-save index stay as they were.
    if (!opened) return false;
    if (cutin_) cutin_->ReleaseAll();
    SetScriptPool(std::move(pool));
    lastQuickSaveIndex_ = -1;
    if (!label.empty()) {
        const i32 at = scriptPool_->FindLabel(label);
        // The label's index becomes the current position, so the next step runs the statement
        // after the label; a missing label is logged and the script starts at its first statement.
        if (at >= 0) {
            scriptPosition_ = at;
            context_->scriptPointer = at;
        } else {
            Log("Label \"" + label + "\" is not in script \"" + name + "\".");
        }
    }
    return true;
}

void ScriptEngine::MarkShownLineRead() {
    // Only ids 0 to 65535 are marked, but the id is cleared whatever it was.
    if (scriptPool_ && messageId_ >= 0 && messageId_ < 65536) scriptPool_->MarkRead(messageId_);
    messageId_ = -1;
}

void ScriptEngine::EndScript() {
    MarkShownLineRead();
    // Outside wind mode only the shown line is marked; in it the screen and overlay pictures are
    // cleared, bgH, bgS, bgV, stH, stS and stV are zeroed, the panel mode is set to 0 at once and
    // its cross-fade finished, and the state returns to run.
    if (!windMode_) return;
    SetOverlayImage("", "", "");
    SetScreenImage("", "", "");
    context_->bgH = context_->bgS = context_->bgV = 0;
    context_->stH = context_->stS = context_->stV = 0;
    SetPanelMode(0, 0, "", true);
    messagePanel_.FinishCrossFade();
    state_ = kStateRun;
}

}  // namespace vosk
