// The engine's saved games: writing the message on screen with the variables and the backlog,
// the automatic saves, and restoring a saved game. A restore reads and checks the whole file
// (header, tag, body, variables block, script, backlog block) before it changes anything.
#include <algorithm>

#include "core/ArchiveSet.h"
#include "core/Variable.h"
#include "script/engine/SavedContextCheck.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "shell/Scene.h"
#include "shell/ScriptFlags.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "stage/effects/ScreenEffect.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "storystate/ScriptSave.h"

namespace vosk {
namespace {

constexpr char kBeginVariables[] = "<begin variables>\n";
constexpr char kEndVariables[] = "\n<end variables>\n";
constexpr char kBeginBacklog[] = "<<begin backlog>>";
// The variable a load keeps from before it when the save holds none.
constexpr char kKeptVariable[] = "Game";

// Erases the context variables when it goes out of scope, whatever path the save takes.
class ContextVariablesGuard {
  public:
    explicit ContextVariablesGuard(Variable& store) : store_(store) {}
    ~ContextVariablesGuard() { store_.EraseByPrefix(kContextVariablePrefix); }
    ContextVariablesGuard(const ContextVariablesGuard&) = delete;
    ContextVariablesGuard& operator=(const ContextVariablesGuard&) = delete;

  private:
    Variable& store_;
};

// A saved screen that shows no effect: no name, an effect ending ("end", "fadeout"), or a name
// no effect has, which a restart passes over and would leave the effect of the game before the
// load running.
bool IsStoppedEffect(const std::string& name) {
    return !IsScreenEffectName(name);
}

// Everything a restore needs, read and checked before the engine is touched.
struct LoadedGame {
    Variable variables;
    ScriptEngineContext context;
    CBacklog backlog;
    std::unique_ptr<ScriptPool> pool;  // null: the running script stays
};

// The body's variables block must be whole: a body that inflated to something else is garbage.
bool HasVariablesBlock(const std::string& body) {
    return body.compare(0, sizeof kBeginVariables - 1, kBeginVariables) == 0 &&
           body.find(kEndVariables) != std::string::npos;
}

}  // namespace

bool ScriptEngine::SaveGame(const std::string& fileName, const std::string& tag,
                            const std::string& comment, i32 backlogLimit,
                            const SaveCompanion& picture) {
    saveError_.clear();
    const ScriptEngineContext* context = messageSnapshot_ ? messageSnapshot_.get() : context_.get();
    if (!context || !gameStore_) {
        saveError_ = "nothing to save";
        return false;
    }
    ContextVariablesGuard guard(*gameStore_);
    StoreContextVariables(*context, gameStore_);
    i32 route = 0;
    gameStore_->GetInt("route", route);
    ScriptSave save;
    const bool written = save.WriteHeader(fileName, tag, comment, route) &&
                         gameStore_->WriteText(save) && backlog_.Save(save, backlogLimit);
    if (!written || !save.Close(picture)) {
        saveError_ = save.Error().empty() ? "cannot write " + fileName : save.Error();
        Log("Saving failed: " + saveError_);
        return false;
    }
    if (!save.CompanionError().empty())
        Log("Saved " + fileName + " without its picture: " + save.CompanionError());
    statementsSinceSave_ = 0;
    if (env_.saveSeenPictures) env_.saveSeenPictures();
    return true;
}

void ScriptEngine::AutoSave() {
    if (!gameStore_ || ExitFromEventExists(*gameStore_) || ProhibitSaveLoadExists(*gameStore_) ||
        gameStore_->Exists("prohibitAutoSave"))
        return;
    Scene* scene = CurrentScene();
    if (!scene) return;
    if (env_.showNotice) env_.showNotice("nmSystemSave.png", 500);
    std::string savePath;
    std::string thumbPath;
    if (!scene->GetSaveFileNames(0, savePath, thumbPath)) return;
    const i32 limit = Setting(&SystemParameters::GetAutoSaveBacklogLimit, 100);
    if (scene->SaveGameWithThumbnail(savePath, thumbPath, "Auto save", limit))
        statementsSinceSave_ = 0;
}

bool ScriptEngine::RestoreFromSave(const std::string& fileName, const std::string& tag) {
    saveError_.clear();
    const auto refuse = [&](const std::string& reason) {
        saveError_ = reason;
        Log("Loading " + fileName + " failed: " + reason);
        return false;
    };
    ScriptLoad load;
    std::string savedTag;
    if (!load.ReadHeader(fileName, savedTag)) return refuse(load.Error());
    if (savedTag != tag) return refuse("the saved game belongs to another edition");
    if (!load.ReadBody()) return refuse(load.Error());
    if (!HasVariablesBlock(load.Body())) return refuse("the saved game holds no variables");

    LoadedGame game;
    (void)game.variables.ReadText(load);  // the block was checked above
    RestoreContextVariables(game.context, &game.variables);
    game.variables.EraseByPrefix(kContextVariablePrefix);
    std::string unusable;
    if (!CheckSavedContext(game.context, unusable)) return refuse(unusable);
    if (load.Body().find(kBeginBacklog) != std::string::npos && !game.backlog.Load(load))
        return refuse("the saved game's backlog is damaged");
    if (game.context.scriptFilename.empty()) return refuse("the saved game names no script");
    if (!scriptPool_ || game.context.scriptFilename != scriptPool_->GetScriptName()) {
        game.pool = MakePool();
        loadingPool_ = game.pool.get();
        const bool opened = game.pool->Open(game.context.scriptFilename, false);
        loadingPool_ = nullptr;
        if (!opened)
            return refuse("the script " + game.context.scriptFilename + " cannot be opened");
    }

    // From here nothing can fail.
    // A panel change under way ends here: a saved mode equal to the one it brings in changes
    // nothing below, and would leave both layouts half faded.
    if (state_ == kStatePanelFade || state_ == kStatePanelDone) {
        messagePanel_.FinishCrossFade();
        state_ = kStateRun;
    }
    StopVoice();
    std::string kept;
    const bool keep = gameStore_->Get(kKeptVariable, kept) == 0;
    gameStore_->Clear();
    // The kept value goes in first, so a save that holds "Game" gives its own.
    if (keep) gameStore_->Set(kKeptVariable, kept, true);
    for (const auto& [name, value] : game.variables.Entries()) gameStore_->Set(name, value, true);
    ReleaseSelectMenu();
    selectTargets_.clear();
    selectedIndex_ = -1;
    if (game.pool) {
        // The shown line's id names a line of its own script: the loaded script's line of that
        // id was never seen, and marking it at the next line would pass it by as read. The shown
        // line counts as read in its own script before that script goes, as at a script's end.
        MarkShownLineRead();
        if (scriptPool_) (void)scriptPool_->SaveReadFlags();
        SetScriptPool(std::move(game.pool));
    }
    // Stepping moves on before it runs: the saved message is the next statement to run.
    const i32 found = scriptPool_->FindByMessageId(game.context.scriptId);
    if (found < 0 && game.context.scriptId >= 0)
        Log("Loading " + fileName + ": message " + std::to_string(game.context.scriptId) +
            " is not in " + scriptPool_->GetScriptName() + "; the script starts from its top");
    const i32 at = std::max(found, 0);
    // A game saved while its choice stood holds the question's line; the choice follows it.
    const bool choiceFollows = found >= 0 && scriptPool_->IsSelectAt(found + 1);
    choiceAfterLine_ = choiceFollows ? game.context.scriptId : -1;
    scriptPosition_ = at - 1;
    state_ = kStateRestored;
    inBacklog_ = true;
    ApplyContext(game.context);
    inBacklog_ = false;
    *context_ = game.context;
    // The next stage change runs the saved transition, its rule picture loaded again.
    SetTransitionRecord(game.context.trMethod, game.context.trRuleFilename, game.context.trParam);
    context_->scriptPointer = at;
    context_->scriptFilename = scriptPool_->GetScriptName();
    messageSnapshot_.reset();
    backlog_.TakeEntries(game.backlog);
    statementsSinceSave_ = 0;
    skipDisabled_ = false;
    backlogRequested_ = false;
    clickPending_ = false;
    // A line that was to go on by itself when the load came does not pass that to the saved one.
    noWaitAfterMessage_ = false;
    playMode_ = kPlayNormal;
    // Within the same script the shown line's id stays: the next line marks it read, and the
    // saved line, when it is the shown one, shows again as unchanged.
    lastQuickSaveIndex_ = -1;
    gameMenu_.HideNow();
    return true;
}

// Puts a saved screen back: panel, colour filters, tone and frame pictures, stage
// with its rotations, effect, character layers and the sounds. Music and looping effects that
// already play under the same names go on.
void ScriptEngine::ApplyContext(const ScriptEngineContext& saved) {
    ApplyPanel(saved);
    ApplyStage(saved);
    ApplySounds(saved);
}

void ScriptEngine::ApplyPanel(const ScriptEngineContext& saved) {
    SetPanelMode(saved.panelMode, 0, saved.panelFilename, false);
    messagePanel_.ClearText();
}

void ScriptEngine::ApplyStage(const ScriptEngineContext& saved) {
    context_->bgH = saved.bgH;
    context_->bgS = saved.bgS;
    context_->bgV = saved.bgV;
    context_->stH = saved.stH;
    context_->stS = saved.stS;
    context_->stV = saved.stV;
    SetOverlayImage(saved.overlayFGFilename, saved.overlayBGFilename, saved.overlaySTFilename);
    SetScreenImage(saved.screenFGFilename, saved.screenBGFilename, saved.screenSTFilename);
    SetFrameImage(saved.frameFilename, true);
    if (IsStoppedEffect(saved.effMethod)) StartEffect("", "", 0, 0, 0);
    SetStage(saved.stageBGFilename, saved.stageFGX, saved.stageFGY, saved.stageFGFilename,
             saved.stageBGX, saved.stageBGY, saved.standFilenames, saved.standPositions,
             saved.standOffsets);
    ResetRotations();
    const auto point = [](const ContextPoint& p) { return Point{p.x, p.y}; };
    if (saved.angBG != 0.0)
        SetRotateBG(saved.angBG, point(saved.rotBGDest), point(saved.rotBGSource));
    if (saved.angFG != 0.0)
        SetRotateFG(saved.angFG, point(saved.rotFGDest), point(saved.rotFGSource));
    // A wide scroll kept through the load takes the restored stage's pictures.
    RestartEffect(saved, nextStage_.get());
    GetCharLayerManager()->RestoreFromLines(saved.charLayerLines);
    context_->charLayerLines = saved.charLayerLines;
}

void ScriptEngine::ApplySounds(const ScriptEngineContext& saved) {
    PlayBGM(saved.bgmFilename, -1, -1, saved.bgmVolume);
    PlaySE(saved.se1Filename, true, 1, 1);
    PlaySE2(saved.se2Filename, true, 1, 1);
    SetBGMVolume(saved.bgmVolume);
}

void ScriptEngine::ApplyBacklogContext(const ScriptEngineContext& shown) {
    // The screen on view already: rebuilding it would only restart its effect and layers.
    ScriptEngineContext same = shown;
    same.scriptFilename = context_->scriptFilename;
    same.scriptPointer = context_->scriptPointer;
    same.scriptId = context_->scriptId;
    if (same == *context_) return;
    // A record read from a saved game is checked as the load checks its own context.
    std::string unusable;
    if (!CheckSavedContext(same, unusable)) {
        Log("backlog: an entry's screen is not shown: " + unusable);
        return;
    }
    if (!same.PanelEqual(*context_)) ApplyPanel(same);
    ApplyStage(same);
    if (!same.SoundsEqual(*context_))
        ApplySounds(same);
    else
        SetBGMVolume(same.bgmVolume);
}

void ScriptEngine::ReplayBacklogVoice() {
    StopVoice();
    if (const CLog* entry = backlog_.GetEntry(backlogIndex_)) PlayBacklogVoice(*entry, backlogLine_);
}

// The line is heard again as it was first heard: at the voice setting, silent while voices are
// muted or its speaker is switched off, its own level and pan, and moving the speaker's lips.
void ScriptEngine::PlayBacklogVoice(const CLog& entry, i32 line) {
    const std::string& voice = entry.GetText1(line);
    if (!voice.empty()) PlayVoice(voice);
}

}  // namespace vosk
