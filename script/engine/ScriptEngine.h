#pragma once
// The interpreter of the story. The game scene builds one when a game starts and deletes it when
// the game ends; the scene calls Update once per frame, which serves the engine's wait state and
// runs at most one statement. The engine owns the running script, the live snapshot of what is on
// screen, the message window, the backlog, the game menu, the choice menu, the character layers,
// the cut-ins and the current screen effect. Statements act on it through the operations below.
//
// Main thread only. Everything it reaches outside itself comes through its EngineEnvironment.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CrtRandom.h"
#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/SurfaceCache.h"
#include "graphics/text/CTextDrawer.h"
#include "script/engine/EngineEffectStage.h"
#include "script/engine/EngineEnvironment.h"
#include "script/engine/EngineSound.h"
#include "script/engine/EngineState.h"
#include "script/engine/FramePicture.h"
#include "script/engine/ShakeScreen.h"
#include "script/engine/StageLayerSet.h"
#include "script/engine/StageMovement.h"
#include "script/engine/TalkingVoiceChannel.h"
#include "script/engine/TransitionScreen.h"
#include "sound/VoiceLevelRecord.h"
#include "stage/ScreenTransition.h"
#include "stage/StageInfo.h"
#include "stage/StageRecord.h"
#include "storystate/ScriptEngineContext.h"
#include "storystate/ScriptSave.h"
#include "ui/CBacklog.h"
#include "ui/CGameMenu.h"
#include "ui/GUIComponent.h"
#include "ui/MessagePanel.h"
#include "ui/MessagePanelHandler.h"
#include "ui/MsgSubCmdLayers.h"
#include "ui/MsgSubCmdManager.h"

namespace vosk {

class CCharLayerManager;
class CommandBase;
struct MovieRequest;
class CutinImage;
class GUIManager;
class ScreenEffect;
class ScriptPool;

class ScriptEngine : public MessagePanelHandler,
                     public MsgSubCmdHost,
                     public StageInfo,
                     public GameMenuHost {
  public:
    static constexpr i32 kSelectPriority = 1980000;
    static constexpr i32 kMaxChoices = 4;
    // The statement position of a script that has not run a statement yet.
    static constexpr i32 kBeforeFirstStatement = -1;
    static constexpr i32 kScreenWidth = 1024;
    static constexpr i32 kScreenHeight = 640;
    // The backlog's scroll gauge: where it stands and its layer's priority.
    static constexpr i32 kGaugeX = 1006;
    static constexpr i32 kGaugeY = 496;
    static constexpr i32 kGaugePriority = 1965000;
    // The panels the engine opens (EngineEnvironment::openPanel).
    static constexpr int kPanelLoad = 0;
    static constexpr int kPanelSave = 1;
    static constexpr int kPanelConfig = 2;

    // Builds the members and runs Init over the environment's two stores and the scene's
    // widget list (may be null).
    ScriptEngine(EngineEnvironment env, GUIManager* gui);
    // Saves "system.dat", releases the choice menu and every layer the engine listed.
    ~ScriptEngine() override;
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Set-up, as after construction; false when the engine cannot run (no layer manager, clock
    // or stores).
    [[nodiscard]] bool Init(Variable* systemStore, Variable* gameStore, GUIManager* gui);
    // The frame step; false when the script has ended and no next script was found.
    bool Update();

    // Scripts.
    // "name" or "name#label"; false (the running script kept) when it cannot be opened, with the
    // archive and the cause in `why` when asked (as DescribeFailure tells them).
    [[nodiscard]] bool StartScriptAtLabel(const std::string& nameAndLabel,
                                          std::string* why = nullptr);
    void EndScript();
    // The statement at `index` of the running script becomes the current one; the step after
    // it runs next.
    void JumpTo(i32 index) {
        scriptPosition_ = index;
        context_->scriptPointer = index;
    }
    // Installs a loaded pool as the running script at its first statement.
    void SetScriptPool(std::unique_ptr<ScriptPool> pool);

    // Messages and choices.
    void ShowMessage(i32 id, const std::string& voice, const std::string& name,
                     const std::string& text, bool read);
    void StartSelect(const std::vector<std::string>& texts,
                     const std::vector<std::string>& targets);
    void BuildSelectMenu(const std::vector<std::string>& texts);
    void ReleaseSelectMenu();
    void DoGameMenuCommand(i32 command);
    // Writes a saved game of the message on screen; false (the old file whole, the reason in
    // GetSaveError) when it cannot be written. A negative limit keeps the whole backlog.
    // `picture` goes beside the save: written once the save is, the two take the slot
    // together; when it cannot be written, the save fails too.
    [[nodiscard]] bool SaveGame(const std::string& fileName, const std::string& tag,
                                const std::string& comment, i32 backlogLimit,
                                const SaveCompanion& picture = {});
    // Reads a saved game whole and checks it before anything changes; then puts its script,
    // variables, screen and backlog in place and shows its message again. False (the engine
    // unchanged, the reason in GetSaveError) when the file is refused.
    [[nodiscard]] bool RestoreFromSave(const std::string& fileName, const std::string& tag);
    const std::string& GetSaveError() const { return saveError_; }
    i32 GetStatementsSinceSave() const { return statementsSinceSave_; }
    void AddMessageToBacklog(i32 pages);

    // Wait states entered by statements.
    void SetState(i32 state);
    void Wait(u32 ticks);
    void WaitTimer(u32 tick);
    void WaitState22or23(bool clickEnds, i32 id);
    void WaitState25(u32 tick);
    void WaitForCharacters();
    // The text drawer's page end, timed pause and voice wait, as statements enter them.
    void BeginMessage() { OnPageEscape(); }
    void BeginPause() { OnTimedWaitEscape(); }
    void BeginSubState() { OnVoiceWaitEscape(); }
    // `fadeRate` below 1 is the panel's own rate.
    void SetPanelMode(i32 mode, i32 fadeRate, const std::string& fileName, bool immediate);

    // Arguments and variables.
    static i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue);
    [[nodiscard]] static bool ParseBoolArg(const std::string& token, bool defaultValue);
    static u32 ParseColorArg(const std::string& token);
    static bool ResolveValue(const std::string& token, const Variable* store, std::string& out);
    bool GetVariable(const std::string& token, std::string& out) const;
    // A script error met while the script runs: a line of the debug log, and the script goes on.
    void ReportScriptError(const std::string& text) const { Log("Script error: " + text); }

    // Stage and effects.
    // The stage text, the foreground offset, the stage picture (recorded as seen), the view
    // offset and the stands: builds the next stage and presents it, through the transition the
    // last ".transition" chose while screen effects are on (the script holds until it ends),
    // else at once.
    void SetStage(const std::string& stageText, i32 fgX, i32 fgY, const std::string& seenName,
                  i32 bgX, i32 bgY, const std::vector<std::string>& standNames,
                  const std::vector<i32>& standPositions, const std::vector<i32>& standOffsets);
    // The foreground picture of the stage on screen.
    void SetForeground(const std::string& name);
    // Three names each ("*" or empty: none): recorded, and the pictures loaded (a loose file
    // beside the archives first, then "sys", then "bg"). The names that could not be loaded
    // come back; their places stay empty.
    std::vector<std::string> SetScreenImage(const std::string& fg, const std::string& bg,
                                            const std::string& st);
    std::vector<std::string> SetOverlayImage(const std::string& fg, const std::string& bg,
                                             const std::string& st);
    // The frame picture over the stage: shown at once, and the frame of the stages from the next
    // change on ("*": none from then on); `clear` drops the one shown first and makes the new
    // one the shown frame at once.
    void SetFrameImage(const std::string& name, bool clear);
    // The frame picture set last (else the one shown); null when none is loaded.
    ImageSurface* GetFramePicture() const { return frame_.Current(); }
    // The transition the next stage change uses: its kind, rule picture (a name of more than one
    // character is loaded, otherwise the rule picture is released) and speed.
    void SetTransitionRecord(i32 kind, const std::string& ruleImage, i32 speed);
    // The rule picture of the "sys" archive, inverted; false (and none) when it cannot be read.
    [[nodiscard]] bool LoadTransitionRuleImage(const std::string& name);
    // Records a character layer's state in the context (a negative id: all of them).
    void RecordCharLayer(i32 id, bool noChildren);
    // The message's sub-commands finish at once and a fresh list starts; the layers they
    // changed are recorded with the next message.
    void ResetMsgSubCommands() {
        if (DiscardSubCommands()) layersReset_ = true;
    }
    // A picture shown joins the seen pictures the gallery lists (without its filter prefix).
    void AddSeenPicture(const std::string& name) const;
    // A character picture joins them under its name as the script wrote it, filter prefix and
    // folder included.
    void AddSeenName(const std::string& name) const;
    // UpdateStage, then whether a voice plays.
    bool UpdateStageAndVoice() {
        UpdateStage();
        return IsVoicePlaying();
    }
    void CommitStage(bool keepNew);
    void UpdateStage();
    // The stage on screen and the one being built (null outside a stage change).
    StageRecord* GetStage() const { return stage_.get(); }
    StageRecord* GetNextStage() const { return nextStage_.get(); }
    Point GetViewOffset() const { return {bgX_, bgY_}; }
    Point GetForegroundOffset() const { return {fgX_, fgY_}; }
    void StepEffect();
    // Gives an effect being made the engine's stage picture.
    void BindEffectStage(EffectServices& services);
    // `place` (the script and line of the request, when a line made it) leads the log lines of
    // a new effect, so a picture it misses or a number it cannot use points back to the line.
    void StartEffect(const std::string& name, const std::string& param, i32 i1, i32 i2, i32 i3,
                     const std::string& place = {});
    // Issues a context's effect request again as stored, then hands a kept or new effect the
    // stage being built when there is one.
    void RestartEffect(const ScriptEngineContext& from, StageRecord* extra);
    // Deletes the running effect but keeps its request, so a save still holds it.
    void DeleteEffect();
    // A frame capture leaves the effect out: hidden clears its layer flag, shown puts it back.
    void HideEffectForCapture(bool hidden);
    CCharLayerManager* GetCharLayerManager();
    // After the settings changed: turning animation off stops the motion pictures at their
    // last frame, turning it on plays them again.
    void ApplyAnimationSetting();
    // The background and stand picture caches (0 and 1); ".exec" empties them so that pictures
    // changed on disk meanwhile are read again.
    const SurfaceCache& GetImageCache(size_t index) const { return imageCaches_.at(index); }
    void EmptyImageCaches() {
        for (SurfaceCache& cache : imageCaches_) cache.DestroyAll();
    }

    // Sound requests (names may carry a "[volume,pan]" suffix).
    void PlayBGM(const std::string& name, i32 fadeIn, i32 fadeOut, i32 volume) {
        sound_->PlayBGM(name, fadeIn, fadeOut, volume, inBacklog_);
    }
    void PlaySE(const std::string& name, bool loop, i32 fadeIn, i32 fadeOut) {
        sound_->PlaySE(EngineSound::kSe1, name, loop, fadeIn, fadeOut);
    }
    void PlaySE2(const std::string& name, bool loop, i32 fadeIn, i32 fadeOut) {
        sound_->PlaySE(EngineSound::kSe2, name, loop, fadeIn, fadeOut);
    }
    bool PlayVoice(const std::string& fileName) { return sound_->PlayVoice(fileName); }
    void StopBGM() { sound_->StopBGM(); }
    void StopSE() {
        StopSE1();
        StopSE2();
    }
    void StopSE1() { sound_->StopSE(EngineSound::kSe1); }
    void StopSE2() { sound_->StopSE(EngineSound::kSe2); }
    void StopVoice() { sound_->StopVoice(); }
    void SetBGMVolume(i32 percent) { sound_->SetBGMVolume(percent); }
    void ApplySoundSettings() {
        sound_->ApplySettings();
        talkingVoice_.ApplySettings();
    }
    bool IsVoicePlaying() const { return sound_->IsVoicePlaying(); }
    void OnChannelFinished(int channel) {
        sound_->OnChannelFinished(channel);
        talkingVoice_.OnChannelFinished(channel);
    }
    // After a system panel closed: the remembered music and looping effects play again.
    void ResumeSounds();
    // Movies of the "mov" archive, played to their end (or the player's interruption) before
    // these return; a negative width or height is the screen's. PlayMovie stops the music, the
    // effects and the voice first and may add a separate sound from the music archive;
    // PlayMovieFromReader leaves the sounds playing. Both save automatically first. A movie
    // that cannot be played is a line of the log, and the script goes on.
    void PlayMovie(const MovieRequest& request);
    void PlayMovieFromReader(const MovieRequest& request);
    const EngineSound& GetSound() const { return *sound_; }
    const TalkingVoiceChannel& GetTalkingVoice() const { return talkingVoice_; }

    // Timed moves of the stage view (speeds in pixels per 10 ticks, durations in ticks). The
    // target is recorded at once, so a save made during a move restores its end.
    void StartVScroll(i32 targetY, i32 speed);
    void StartHScroll(i32 targetX, i32 speed);
    void StartScroll(i32 targetX, i32 targetY, i32 speed, bool skippable);
    void StartScrollFG(i32 targetX, i32 targetY, i32 speed);
    void StartScrollAcc(i32 targetX, i32 targetY, i32 duration, bool skippable);
    // The endless pan across the stage picture (wrapping round its width) that swings up and
    // down through its extra height once per `period` ticks; the screen effects "WScroll" and
    // its kin draw their own pans over it.
    void StartWScroll(i32 period, i32 speed);
    // Without `wait`, asks the running scroll or shake to end at its next drawn step; with it,
    // holds the script until the movement has ended. Either way a click may end it.
    void EndScroll(bool wait);
    void FinishScroll();
    // Does nothing while the screen-effect setting is off.
    void StartShake(const std::string& kindText, i32 amplitude, i32 count);
    // Angles in radians; `direction` -1 turns the other way round.
    void StartRotateBG(Point destination, Point source, double startAngle, double endAngle,
                       double direction, i32 steps);
    void StartRotateFG(Point destination, Point source, double startAngle, double endAngle,
                       double direction, i32 steps);
    void WaitRotateBG();
    void WaitRotateFG();
    void FinishRotateBG() { movement_->FinishRotate(StageMovement::kBackground); }
    void FinishRotateFG() { movement_->FinishRotate(StageMovement::kForeground); }
    void FinishRotations() {
        FinishRotateBG();
        FinishRotateFG();
    }
    void SetRotateBG(double angle, Point destination, Point source);
    void SetRotateFG(double angle, Point destination, Point source);
    void ResetRotations() { movement_->ResetRotations(); }
    // A stage change: the rotations are dropped and a running scroll or shake ends where it
    // stands, so the new stage shows at its own view offset.
    void EndMovementAtOnce();
    // The frame's step of the running move.
    void StepMovement();
    const StageMovement& GetMovement() const { return *movement_; }
    ViewOffsets GetViewOffsets() const { return {bgX_, bgY_, fgX_, fgY_}; }

    // Input.
    bool IsSkipKeyHeld();
    bool IsTransitionDone() const { return !transition_.IsActive(); }
    void FinishTransition();
    const ScreenTransition& GetTransition() const { return transition_; }
    // The picture the running transition shows (its layer is hidden otherwise).
    const TransitionScreen& GetTransitionScreen() const { return transitionScreen_; }
    void SetPlayMode(i32 mode) { playMode_ = mode; }
    bool IsAutoMode() const { return playMode_ == kPlayAuto; }
    bool IsSkipMode() const { return playMode_ == kPlaySkip; }
    void OnGameMenuShown();
    void OnGameMenuHidden();
    void SignalClick();
    bool OnKey(int key);
    void OnClick(bool pressed, i32 x, i32 y);
    bool OnRightClick();
    void OnWheel(i32 delta);
    void OnMouse(i32 x, i32 y);
    void ReleaseCaptureIfHeld() { capturing_ = false; }

    // GUIHandler: the choice and panel buttons.
    void OnButtonEnter(const std::string&) override {}
    void OnButtonLeave(const std::string&) override {}
    void OnButton(const std::string& name) override;
    void OnButtonValue(const std::string&, int) override {}

    // TextEscapeTarget: the text drawer's escapes.
    void OnPageEscape() override;
    void OnTimedWaitEscape() override;
    void OnVoiceWaitEscape() override;
    void OnWaitFlagEscape() override;
    void OnSubCommand(const std::string& text) override;
    // MessagePanelHandler: the lip-sync speaker.
    void OnSpeakerChanged(const std::string& key) override { speakerKey_ = key; }
    // MsgSubCmdHost: the message sub-commands act on the engine's character layers (made on the
    // first sub-command that needs them).
    MsgSubCmdLayers* CharLayers(bool create) override;
    // GameMenuHost: the game menu runs on the engine's clock, settings, variables and commands.
    GameMenuEnvironment GameMenuEnvironmentFor(CLayerManager* layers) override;

    // StageInfo: stand placement, the voice the mouths follow, the speaker-name table.
    bool IsOverlayShown() const override { return windMode_; }
    bool GetStageFlag() const override { return standOriginTopLeft_; }
    const VoiceLevelRecord* GetVoiceRecord() const override;
    std::string GetVoiceName() const override { return messageVoice_; }
    std::string SpeakerPartName(const std::string& key) const override;
    // A running breath effect puffs at the centre of the speaking part's picture.
    void CenterBreathEffect(const std::string& name, LayerEntry* part) override;
    void ComposeCharacterLayers() override;

    // Read access for the scene and tests.
    i32 GetState() const { return state_; }
    i32 GetPlayMode() const { return playMode_; }
    i32 GetScriptPosition() const { return scriptPosition_; }
    ScriptPool* GetScriptPool() const { return scriptPool_.get(); }
    ScriptEngineContext* GetContext() const { return context_.get(); }
    const ScriptEngineContext* GetMessageSnapshot() const { return messageSnapshot_.get(); }
    MessagePanel& GetMessagePanel() { return messagePanel_; }
    CBacklog& GetBacklog() { return backlog_; }
    CGameMenu& GetGameMenu() { return gameMenu_; }
    CutinImage* GetCutin() const { return cutin_.get(); }
    ScreenEffect* GetEffect() const { return effect_.get(); }
    Variable* GetSystemStore() const { return systemStore_; }
    Variable* GetGameStore() const { return gameStore_; }
    const std::vector<std::string>& GetSelectTargets() const { return selectTargets_; }
    GUIComponent* GetSelectButton(i32 index);
    i32 GetSelectedIndex() const { return selectedIndex_; }
    bool IsClickPending() const { return clickPending_; }
    // A line or page stands whole and the next click goes on; no click is held over.
    bool WaitsForClick() const;
    // A line types out (or pauses inside its text), and a click would show it whole.
    bool TypesLine() const;
    bool IsBacklogRequested() const { return backlogRequested_; }
    bool IsInBacklog() const { return inBacklog_; }
    i32 GetMessageId() const { return messageId_; }
    const std::string& GetMessageText() const { return messageText_; }
    const std::string& GetMessageName() const { return messageName_; }
    // The speaker the message window named last (its lip-sync key).
    const std::string& GetSpeakerKey() const { return speakerKey_; }
    // The past state shown while the backlog view is open (null otherwise).
    const ScriptEngineContext* GetShownPastState() const {
        return inBacklog_ ? backlogContext_ : nullptr;
    }
    // The entry and, in a multi-line entry, the line the backlog view shows.
    i32 GetBacklogIndex() const { return backlogIndex_; }
    i32 GetBacklogLine() const { return backlogLine_; }
    bool IsInputLocked() const { return skipDisabled_; }
    void SetSkipDisabled(bool on) {
        skipDisabled_ = on;
        if (!on) backlogRequested_ = false;
    }
    void SetSkipAllowed(bool on) { skipAllowed_ = on; }
    const EngineEnvironment& Env() const { return env_; }

  private:
    // The wide scrolls reach the stage, the view and the layer sets through it.
    friend class EngineEffectStage;

    // The frame step's parts.
    bool RunStateLoop(bool& hold);
    // One handler; true when the frame ends (a wait), false when statements may run; `again`
    // set when the state changed and the handlers run again.
    bool ServeState(bool& again);
    bool StepStatement();
    bool ChainNextScript();
    bool ServeTyping(bool& again);
    bool ServeClickWait(bool& again);
    bool ServeSelect(bool& again);
    bool ServeTransition();
    bool ServeCharacters(bool& again);
    bool ServeBacklogEnter(bool& again);
    bool ServeBacklog(bool& again);
    bool ServeBacklogLeave(bool& again);
    // The entry in the panel: the viewed line in `viewed`, the other lines of a multi-line
    // entry in `others`.
    void ShowBacklogEntry(const CLog& entry, const MessagePanel::Colours& viewed,
                          const MessagePanel::Colours& others);
    // The entry in the view's own colours.
    void ShowBacklogEntry(const CLog& entry);
    // Shows entry `index` at `line` (-1: its last line) with its screen, and starts the pause
    // before its voice replays.
    void ViewBacklogEntry(i32 index, i32 line = -1);
    // Moves the viewed line by `steps` (lines of a multi-line entry, whole single entries);
    // false when it steps past the newest line.
    bool StepBacklogLines(i32 steps);
    // The replay of the viewed entry's voice once its pause is over, line after line in a
    // multi-line entry.
    void ServeBacklogVoice();
    // Puts a backlog snapshot's screen on the stage: panel, stage, sounds as they differ.
    void ApplyBacklogContext(const ScriptEngineContext& shown);
    i32 TypingSpeed() const;
    // The message's sub-commands run once more with force and a fresh list starts; true when
    // they had changed a character layer.
    bool DiscardSubCommands();
    bool AutoAdvanceDue() const;
    void FinishTyping(bool& again);
    void UpdateGameMenuEnabling();
    void OpenPanelFromGame(int kind, bool stopSounds);
    void QuickSave();
    // The stage's parts (ScriptEngineStage.cpp).
    void BuildNextStage(const std::vector<std::string>& standNames,
                        const std::vector<i32>& standPositions,
                        const std::vector<i32>& standOffsets);
    void ClearStageCharacters();
    void SwapInStage(std::unique_ptr<StageRecord> incoming, bool keepNew);
    // The stage transitions (ScriptEngineTransition.cpp).
    void BindTransition();
    void PresentNextStage();
    [[nodiscard]] bool StartStageTransition();
    void CaptureStages(ImageSurface* from, ImageSurface* to);
    void CaptureIncomingStage(ImageSurface* to);
    // While the transition runs: the incoming stage composed again when something on screen
    // changed since the last frame.
    void RecaptureIncomingStage();
    void EndStageTransition();
    AnimaterServices StageServices();
    // Gives each picture cache as many slots as its setting says, and its reader.
    void SizeImageCaches();
    void SetUpImageCaches();
    // The backlog gauge and its knob, and the gauge's layer (hidden).
    void LoadBacklogGauge();
    void ShowBacklogGauge(bool on);
    bool OnBacklogKey(int key);
    void RecordRotation(StageMovement::Layer layer, double angle, Point destination, Point source);
    // The frame's move on the stage on screen (ScriptEngineStage.cpp).
    void DrawMovement(const MovementOutcome& outcome);
    // Draws the stage picture with its stands moved by `offset`, its pictures' parts with it.
    void ShakeStagePicture(Point offset);
    void DrawSnapshotShake(const MovementOutcome& outcome);
    void DrawRotation(StageMovement::Layer layer, const RotationTrack& track, double angle);
    // The stage picture on screen, when one is loaded.
    const ImageSurface* StagePictureIfAny() const;
    void CloseLips();
    void StoreView(const ViewOffsets& view);
    void OnBacklogClick(i32 x, i32 y);
    void SelectBacklogLine(i32 y);
    void ReplayBacklogVoice();
    // A line of a multi-line entry names its own speaker; a single entry keeps the one it has.
    void ShowBacklogSpeaker(const CLog& entry, i32 line);
    void PlayBacklogVoice(const CLog& entry, i32 line);
    // Movies (ScriptEngineMovie.cpp): the music settings filled in, the movie played.
    void RunMovie(MovieRequest request);
    // Saved games (EngineSaveGame.cpp).
    void AutoSave();
    void ApplyContext(const ScriptEngineContext& context);
    // The parts of a restore: panel, the stage with its pictures, effect and character layers,
    // and the music and looping sounds.
    void ApplyPanel(const ScriptEngineContext& saved);
    void ApplyStage(const ScriptEngineContext& saved);
    void ApplySounds(const ScriptEngineContext& saved);

    std::unique_ptr<ScriptPool> MakePool();
    Scene* CurrentScene() const;
    // The shown line counts as read in the running script, and no line is shown any more.
    void MarkShownLineRead();
    bool PanelOpen() const { return env_.isPanelOpen && env_.isPanelOpen(); }
    bool Foreground() const { return !env_.isForeground || env_.isForeground(); }
    bool KeyDown(int vk) const { return env_.isKeyDown && env_.isKeyDown(vk); }
    i32 Setting(i32 (SystemParameters::*getter)() const, i32 fallback) const;
    bool Flag(bool (SystemParameters::*getter)() const, bool fallback) const;
    void Log(const std::string& line) const {
        if (env_.log) env_.log(line);
    }

    EngineEnvironment env_;
    std::unique_ptr<ScriptEngineContext> context_;
    std::unique_ptr<ScriptEngineContext> messageSnapshot_;
    std::unique_ptr<ScriptEngineContext> backlogSnapshot_;
    MessagePanel messagePanel_;
    std::unique_ptr<MsgSubCmdManager> msgSubCommands_;
    std::string speakerKey_;
    CBacklog backlog_;
    CGameMenu gameMenu_;
    i32 playMode_ = kPlayNormal;
    bool skipAllowed_ = true;
    bool capturing_ = false;
    bool backlogRequested_ = false;
    i32 backlogScroll_ = 0;
    i32 backlogDrag_ = 0;
    i32 backlogTarget_ = -1;
    i32 backlogIndex_ = -1;
    // The viewed line of a multi-line entry.
    i32 backlogLine_ = 0;
    // The panel's name and text colours while the view is not shown; leaving gives them back.
    MessagePanel::Colours storyColours_{0xFFFFFF, 0xFFFFFF};
    // The voice replay of the viewed entry: the next line to play, and whether it is done.
    i32 backlogVoiceLine_ = 0;
    bool backlogVoicePlayed_ = true;
    // Where the shown message's text starts on the panel's page, recorded with its backlog line.
    i32 messageTextTop_ = 0;
    i32 returnState_ = kStateRun;
    std::string messageText_;
    i32 messageId_ = -1;
    std::string messageName_;
    std::string messageVoice_;
    bool inBacklog_ = false;
    const ScriptEngineContext* backlogContext_ = nullptr;
    Variable* systemStore_ = nullptr;
    Variable* gameStore_ = nullptr;
    std::unique_ptr<ScriptPool> scriptPool_;
    ScriptPool* loadingPool_ = nullptr;
    i32 scriptPosition_ = 0;
    i32 state_ = kStateRun;
    i32 resumeState_ = kStateRun;
    bool clickPending_ = false;
    bool noWaitAfterMessage_ = false;
    // The message id of a restored line that a choice follows: that line stands whole at once
    // and its choice comes without a click, as when the game was saved. -1: none.
    i32 choiceAfterLine_ = -1;
    bool messageRead_ = false;
    i32 bgX_ = 0, bgY_ = 0, fgX_ = 0, fgY_ = 0;
    u32 stateParam_ = 0;
    // Outlives the effect, which gives the stage layer back through it.
    EngineEffectStage effectStage_{*this};
    // The talking picture's voice; it outlives the effect that speaks through it.
    TalkingVoiceChannel talkingVoice_{env_.soundChannels, env_.parameters};
    std::unique_ptr<ScreenEffect> effect_;
    bool effectFlagBeforeCapture_ = true;
    // The screen effects' random numbers, unless the environment hands in its own.
    CrtRandom effectRandom_;
    bool effectEndRequested_ = false;
    // The choice menu.
    ImageSurface selectBlur_, selectFocus_, selectActive_;
    std::array<ImageSurface, kMaxChoices * 3> selectImages_;
    std::array<GUIComponent, kMaxChoices> selectButtons_;
    ImageSurface selectCanvas_;
    LayerEntry selectLayer_;
    i32 selectCount_ = 0;
    bool selectBuilt_ = false;
    i32 selectedIndex_ = -1;
    std::vector<std::string> selectTargets_;
    GUIManager* gui_ = nullptr;
    bool gameMenuActive_ = false;
    i32 statementsSinceSave_ = 0;
    bool windMode_ = false;
    bool standOriginTopLeft_ = false;
    i32 pagesShown_ = 0;
    bool skipDisabled_ = false;
    bool ctrlSkip_ = false;
    std::unique_ptr<CutinImage> cutin_;
    std::unique_ptr<CCharLayerManager> charLayers_;
    std::unique_ptr<MsgSubCmdLayers> msgCharLayers_;
    bool layersReset_ = false;
    // The animation setting the motion pictures follow.
    bool animationOn_ = true;
    i32 lastQuickSaveIndex_ = -1;
    std::unique_ptr<EngineSound> sound_;
    std::unique_ptr<StageMovement> movement_;
    // The transition of stage changes and the layer that shows it.
    ScreenTransition transition_;
    TransitionScreen transitionScreen_;
    // The picture of the screen the screen shakes redraw.
    ShakeScreen shakeScreen_;
    // The stage shake left the stage picture away from its place.
    bool stagePictureShaken_ = false;
    // The three ".screen" and three ".overlay" pictures, and the frame picture.
    std::array<ImageSurface, 3> screenImages_;
    std::array<ImageSurface, 3> overlayImages_;
    FramePicture frame_;
    ImageSurface gauge_;
    ImageSurface gaugeWork_;
    ImageSurface gaugeBall_;
    LayerEntry gaugeLayer_;
    // The stage: the two layer sets (the one shown, the one the next stage is built in), the
    // picture caches of backgrounds and stands, the random numbers of the eye pauses, the
    // voice level the mouths read. The records go before the layers they fill.
    std::array<StageLayerSet, 2> stageLayerSets_;
    i32 shownLayerSet_ = 0;
    std::array<SurfaceCache, 2> imageCaches_;
    // The background pictures already loaded, by name.
    SurfaceCache& BackgroundCache();
    CrtRandom stageRandom_;
    std::unique_ptr<StageRecord> stage_;
    std::unique_ptr<StageRecord> nextStage_;
    bool initialised_ = false;
    std::string saveError_;
};

}  // namespace vosk
