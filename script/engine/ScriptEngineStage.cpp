// The stage on screen and the one the next stage change builds: two stage records over the
// engine's two layer sets, committed by swapping the sets, and updated once a frame.
#include "core/ArchiveSet.h"
#include "core/FileReader.h"
#include "stage/EngineTicks.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureArchives.h"
#include "script/engine/ScriptEngine.h"
#include "shell/SpeakerNames.h"
#include "shell/SystemParameters.h"
#include "stage/CCharLayerManager.h"
#include "stage/effects/ScreenEffect.h"

namespace vosk {

namespace {

enum ImageCache { kBackgroundCache = 0, kStandCache = 1 };

ImageSurface* IfReady(ImageSurface& surface) {
    return surface.IsReady() ? &surface : nullptr;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

void ScriptEngine::SetStage(const std::string& stageText, i32 fgX, i32 fgY,
                            const std::string& seenName, i32 bgX, i32 bgY,
                            const std::vector<std::string>& standNames,
                            const std::vector<i32>& standPositions,
                            const std::vector<i32>& standOffsets) {
    // A change that comes while a transition still runs lands on the stage it was bringing.
    FinishTransition();
    EndMovementAtOnce();
    if (!effect_ || !effect_->LocksViewPosition()) {
        fgX_ = fgX;
        fgY_ = fgY;
    }
    // Recorded as the saved games read it back: the stage text as the background name, the
    // stage picture as the foreground name.
    context_->SetStage(seenName, stageText, bgX, bgY, fgX_, fgY_, standNames, standPositions,
                       standOffsets);
    bgX_ = bgX;
    bgY_ = bgY;
    BuildNextStage(standNames, standPositions, standOffsets);
    // The stage picture joins the gallery's seen pictures unless the script keeps it out with
    // the variable "NOADDCGV".
    if (seenName != "*" && !seenName.empty() && !(gameStore_ && gameStore_->Exists("NOADDCGV")))
        AddSeenPicture(seenName);
    PresentNextStage();
    env_.ticks->effectTicks = 0;
}

void ScriptEngine::AddSeenPicture(const std::string& name) const {
    if (env_.addSeenPicture) env_.addSeenPicture(StripFilterPrefix(name));
}

void ScriptEngine::AddSeenName(const std::string& name) const {
    if (env_.addSeenName) env_.addSeenName(name);
}

AnimaterServices ScriptEngine::StageServices() {
    AnimaterServices services;
    services.layers = env_.layers;
    services.random = &stageRandom_;
    services.partHosts = GetCharLayerManager();
    i32 table = -1;
    if (systemStore_ && systemStore_->GetInt("EYE_SEQ_DEFAULT", table))
        services.defaultBlinkTable = table;
    return services;
}

// Without settings the caches keep the slots they were built with.
void ScriptEngine::SizeImageCaches() {
    SurfaceCache& backgrounds = imageCaches_[kBackgroundCache];
    backgrounds.Reset(Setting(&SystemParameters::GetBgCacheCount, backgrounds.Count()));
    SurfaceCache& stands = imageCaches_[kStandCache];
    stands.Reset(Setting(&SystemParameters::GetStCacheCount, stands.Count()));
    SetUpImageCaches();
}

void ScriptEngine::SetUpImageCaches() {
    // The archives may be opened after the engine: the readers are looked up at each change.
    // Backgrounds are read through the second of the two "bg" readers.
    imageCaches_[kBackgroundCache].SetReader(GetPictureArchiveReader(kArchiveBg2));
    imageCaches_[kStandCache].SetReader(GetPictureArchiveReader(kArchiveSt));
}

void ScriptEngine::BuildNextStage(const std::vector<std::string>& standNames,
                                  const std::vector<i32>& standPositions,
                                  const std::vector<i32>& standOffsets) {
    if (!context_) return;
    if (stage_) stage_->MarkDrawnAnimaters();
    nextStage_.reset();
    StageLayerSet& set = stageLayerSets_[static_cast<size_t>(shownLayerSet_ ^ 1)];
    set.Attach(env_.layers, kScreenWidth, kScreenHeight);
    nextStage_ = std::make_unique<StageRecord>(set.Target(), this, StageServices());
    StageRecord& next = *nextStage_;
    next.SetLayers(set.Layers());
    // The ".overlay" pictures tint by overlay, the ".screen" ones by screen; each of the
    // foreground, background and stand pictures names the tone of its own kind.
    next.SetTones({IfReady(overlayImages_[0]), IfReady(overlayImages_[2]),
                   IfReady(screenImages_[0]), IfReady(screenImages_[2]), IfReady(overlayImages_[1]),
                   IfReady(screenImages_[1])});
    SetUpImageCaches();
    for (size_t i = 0; i < imageCaches_.size(); ++i) {
        SurfaceCache* cache = imageCaches_[i].GetReader() ? &imageCaches_[i] : nullptr;
        if (i == kBackgroundCache) next.SetPictureCache(cache);
        if (i == kStandCache) next.SetStandCache(cache);
    }
    next.SetAnimateExtras(Flag(&SystemParameters::GetScreenEffect, true));
    next.SetColorAdjustment(context_->bgH, context_->bgS, context_->bgV, context_->stH,
                            context_->stS, context_->stV);
    next.LoadStagePicture(context_->stageFGFilename, bgX_, bgY_, false);
    next.LoadStageImages(context_->stageBGFilename, fgX_, fgY_, false);
    // While skipping, stands are left out (unless the settings show them) but for the
    // backgrounds drawn as stands.
    const bool leaveOut = IsSkipKeyHeld() && !Flag(&SystemParameters::GetSkipShowing, true);
    for (size_t i = 0; i < standNames.size(); ++i) {
        const std::string& name = standNames[i];
        if (name.empty() || (leaveOut && !StartsWith(name, "bg_"))) continue;
        i32 position = i < standPositions.size() ? standPositions[i] : 0;
        // A wide scroll's near picture is the first stand: it stands where the scroll has it.
        if (i == 0 && effect_ && effect_->HasScrollPosition())
            position = effect_->GetScrollPosition();
        const i32 offset = i < standOffsets.size() ? standOffsets[i] : 0;
        next.LoadStandImage(name, position, offset, false);
    }
    next.ApplyEyeSequences();
    next.ApplyLipSequences();
    next.ApplyUniSequences();
}

void ScriptEngine::CommitStage(bool keepNew) {
    if (effectEndRequested_) {
        effectEndRequested_ = false;
        effect_.reset();
    }
    if (nextStage_) {
        std::unique_ptr<StageRecord> incoming = std::move(nextStage_);
        // Until the swap the character layers reach the stage on screen, whose records hold
        // their animators: a kept layer's are marked there, and so go on with the new stage.
        if (!keepNew) ClearStageCharacters();
        SwapInStage(std::move(incoming), keepNew);
        frame_.Commit();
    }
    if (effect_) effect_->SetStageValid(false);
}

// A stage clear: characters not kept leave with the old stage; kept ones and the ones loaded
// for the new stage come in. The context lists what stays, so a load does not bring back the
// ones that left.
void ScriptEngine::ClearStageCharacters() {
    if (!charLayers_) return;
    charLayers_->SyncAnimaters();
    // The clear leaves a kept layer out of the composition, beside those loaded held out for
    // the new stage; bringing them all in at once is what keeps a kept character standing on
    // it. Left out until a script names it "available", every character that "@stage" keeps
    // would vanish with the stage, and no picture "@load" prepares would ever show.
    charLayers_->CollectLayers2();
    // Set-up, a restore and the backlog view list the layers they bring themselves.
    if (!inBacklog_) RecordCharLayer(-1, false);
}

void ScriptEngine::SwapInStage(std::unique_ptr<StageRecord> incoming, bool keepNew) {
    // The animators of character layers go on with the new stage.
    if (stage_) incoming->UpdateEntries(*stage_, !keepNew);
    stage_ = std::move(incoming);
    stageLayerSets_[static_cast<size_t>(shownLayerSet_)].Show(false);
    shownLayerSet_ ^= 1;
    stageLayerSets_[static_cast<size_t>(shownLayerSet_)].Show(true);
    stagePictureShaken_ = false;
    stage_->ResetAnimaters();
    stage_->ShowAnimaters();
}

void ScriptEngine::UpdateStage() {
    if (stage_ && state_ < kStateStageWait && Flag(&SystemParameters::GetAnimation, true)) {
        stage_->Update(this);
        if (nextStage_) nextStage_->Update(this);
    }
    StepEffect();
}

// The view offset windows the stage picture; the foreground offset windows the stage text's
// background and its extra pictures, as a stage change places them. The screen shakes move a
// picture of the whole screen over it (see DrawSnapshotShake); the stage shake moves the stage
// picture inside its own layer, and whatever replaces it first puts the picture back.
void ScriptEngine::DrawMovement(const MovementOutcome& outcome) {
    if (stagePictureShaken_ && !outcome.stageShaken) ShakeStagePicture({});
    if (stage_ && outcome.backgroundMoved) {
        if (outcome.wrapped)
            stage_->RenderQuake(bgX_, bgY_);
        else
            stage_->RenderToSurface(bgX_, bgY_);
        stageLayerSets_[static_cast<size_t>(shownLayerSet_)].InvalidateStand();
    }
    if (stage_ && outcome.foregroundMoved) stage_->RenderScroll(fgX_, fgY_, false);
    if (outcome.shakeDrawn && outcome.stageShaken) ShakeStagePicture(movement_->ShakeOffset());
    DrawSnapshotShake(outcome);
}

// The stage shake draws the stage picture (with its stands) moved inside its own layer, the
// strips it leaves black; its last step has no offset and puts the picture back at the view.
void ScriptEngine::ShakeStagePicture(Point offset) {
    if (!stage_) return;
    if (!stage_->CopyStageImages(-bgX_, -bgY_, offset.x, offset.y)) return;
    stage_->ShiftParts(offset);
    stagePictureShaken_ = offset != Point{};
    stageLayerSets_[static_cast<size_t>(shownLayerSet_)].InvalidateStand();
}

// The screen shakes show the screen's picture taken at their start, moved or changed, over
// everything else, the message window and the characters included; their end (or any other move
// replacing them) shows the live screen again.
void ScriptEngine::DrawSnapshotShake(const MovementOutcome& outcome) {
    const i32 kind = movement_->GetKind();
    if (!StageMovement::DrawsSnapshot(kind)) {
        shakeScreen_.Hide();
        return;
    }
    if (!outcome.shakeDrawn) return;
    if (StageMovement::MovesSnapshot(kind))
        shakeScreen_.ShowMoved(movement_->ShakeOffset());
    else if (kind == StageMovement::kShakeZoom)
        shakeScreen_.ShowZoom(movement_->ShakeSteps() - 1, movement_->ShakeAmplitude());
    else if (kind == StageMovement::kShakeRotate)
        shakeScreen_.ShowRotation(movement_->ShakeAngle());
    else
        shakeScreen_.ShowTilt(movement_->ShakeAngle());
}

// The background rotation turns the stage picture, the foreground one the stage text's
// background; without a stage the rotation has nothing to turn.
void ScriptEngine::DrawRotation(StageMovement::Layer layer, const RotationTrack& track,
                                double angle) {
    if (!stage_) return;
    if (layer == StageMovement::kBackground)
        stage_->RotateLayer2(track.destination, track.source, angle);
    else
        stage_->RotateLayer(track.destination, track.source, angle);
}

// A voice that stops or ends leaves the speaker's mouth at rest.
void ScriptEngine::CloseLips() {
    if (stage_) stage_->ApplyLipSequences();
}

SurfaceCache& ScriptEngine::BackgroundCache() {
    return imageCaches_[kBackgroundCache];
}

// The record the voice channel itself reports into: the lips and the breath puffs follow the
// voice that is heard.
const VoiceLevelRecord* ScriptEngine::GetVoiceRecord() const {
    return IsVoicePlaying() && sound_ ? &sound_->VoiceLevel() : nullptr;
}

std::string ScriptEngine::SpeakerPartName(const std::string& key) const {
    std::string paired;
    return LookupSpeakerName(key, paired) ? paired : key;
}

}  // namespace vosk
