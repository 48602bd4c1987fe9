#pragma once
// What the rest of the program may ask of the user settings. Parameters is the one real
// implementation; tests of other parts can hand in their own.
#include <string>

#include "core/DebugLog.h"
#include "core/Types.h"

namespace vosk {

class SystemParameters {
  public:
    virtual ~SystemParameters() = default;

    virtual i32 GetMessageSpeedTBR() const = 0;
    virtual void SetMessageSpeedTBR(i32 value) = 0;
    virtual i32 GetMessageSpeedRead() const = 0;
    virtual void SetMessageSpeedRead(i32 value) = 0;
    virtual i32 GetMessageSpeedAutoPlay() const = 0;
    virtual void SetMessageSpeedAutoPlay(i32 value) = 0;
    virtual const std::string& GetFontName() const = 0;
    virtual void SetFontName(const std::string& name) = 0;
    // True: the game menu's mode command starts automatic play; false: skipping.
    virtual bool GetPlayMode() const = 0;
    virtual bool SetPlayMode(bool on) = 0;
    virtual i32 GetScreenMode() const = 0;
    // Stores the mode and saves every setting; the save's result.
    virtual bool SetScreenMode(i32 mode) = 0;
    // The setting, unless a script overrides it through the game variable "_screenEffect".
    virtual bool GetScreenEffect() const = 0;
    // The setting as the settings file keeps it, whatever a script overrides.
    virtual bool GetStoredScreenEffect() const = 0;
    virtual bool SetScreenEffect(bool on) = 0;
    virtual bool GetAnimation() const = 0;
    virtual bool SetAnimation(bool on) = 0;
    virtual bool GetShadow() const = 0;
    virtual bool SetShadow(bool on) = 0;
    virtual bool GetSkipShowing() const = 0;
    virtual bool SetSkipShowing(bool on) = 0;
    virtual bool GetBacklogVoicePlayback() const = 0;
    virtual bool SetBacklogVoicePlayback(bool on) = 0;
    virtual bool GetStopVoiceAtNext() const = 0;
    virtual bool SetStopVoiceAtNext(bool on) = 0;
    virtual bool GetProgressInBackground() const = 0;
    virtual bool SetProgressInBackground(bool on) = 0;
    virtual i32 GetVolumeBGM() const = 0;
    virtual void SetVolumeBGM(i32 value) = 0;
    virtual i32 GetVolumeVoice() const = 0;
    virtual void SetVolumeVoice(i32 value) = 0;
    virtual i32 GetVolumeSE() const = 0;
    virtual void SetVolumeSE(i32 value) = 0;
    virtual bool GetMuteBGM() const = 0;
    virtual bool SetMuteBGM(bool on) = 0;
    virtual bool GetMuteVoice() const = 0;
    virtual bool SetMuteVoice(bool on) = 0;
    virtual bool GetMuteSE() const = 0;
    virtual bool SetMuteSE(bool on) = 0;
    // The voice switch of a speaker code; a code without a switch of its own answers with
    // "etc", the switch of every other speaker.
    virtual bool GetFlag(const char* name) const = 0;
    virtual bool GetFlagByName(const std::string& name) const = 0;
    // False (and nothing changed) for a code without a switch of its own.
    virtual bool SetFlag(const char* name, bool on) = 0;
    virtual bool SetFlagByName(const std::string& name, bool on) = 0;
    // The next quick-save slot, 1 to 9 (a stored 0 reads as 1).
    virtual i32 GetQuickSaveFileNumber() = 0;
    // Moves on to the next slot (9 is followed by 1) and saves every setting.
    virtual bool NextQuickSaveFileNumber() = 0;
    virtual i32 GetLastSavePageNumber() const = 0;
    // Stores the page and saves every setting.
    virtual bool SetLastSavePageNumber(i32 page) = 0;
    virtual i32 GetFullScreenMode() const = 0;
    virtual bool GetSetWindowPriority() const = 0;
    virtual i32 GetAutoSaveCycle() const = 0;
    virtual i32 GetAutoSaveBacklogLimit() const = 0;
    virtual i32 GetBgCacheCount() const = 0;
    virtual i32 GetStCacheCount() const = 0;
    virtual i32 GetEffectDrawInterval() const = 0;
    virtual i32 GetTransitionDrawInterval() const = 0;
    virtual i32 GetScrollDrawInterval() const = 0;
    virtual i32 GetShakeDrawInterval() const = 0;
    // 0xAARRGGBB.
    virtual u32 GetMessageFillColor() const = 0;
    virtual bool GetJoystickUsage() const = 0;
    virtual bool GetBltOnce() const = 0;
    virtual bool GetCursorControl() const = 0;
    virtual bool GetCls() const = 0;
    virtual bool SetCls(bool on) = 0;
    virtual bool GetStretchAcc() const = 0;
    virtual bool SetStretchAcc(bool on) = 0;
    virtual bool GetStretchAA() const = 0;
    virtual bool SetStretchAA(bool on) = 0;
    // Reads every setting from the file; absent keys take their defaults. Always true.
    [[nodiscard]] virtual bool Load() = 0;
    // Writes every setting to the file; false when the file could not be written.
    [[nodiscard]] virtual bool Save() = 0;
    // Why the last Save failed, when the store can tell.
    virtual std::string SaveError() const { return {}; }
    // Save for callers with nobody to tell (a panel closing, exit): a failure leaves a line on
    // standard error and in the log, and the settings stay changed for the run.
    virtual void SaveOrReport() {
        if (!Save()) WriteDebugLog("vosk: the settings cannot be written\n");
    }
};

}  // namespace vosk
