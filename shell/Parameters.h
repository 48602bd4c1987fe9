#pragma once
// The user settings, kept in "sysparams.txt" in the save folder as plain "key TAB value" lines.
// Every setting is a typed member; a key missing from the file takes its default, and a value
// in the file is taken as it stands, except the numbers that only work within a range (volumes,
// cache sizes, the quick-save number, the screen mode, the draw intervals), which are brought
// into it with a log line.
#include <array>
#include <map>
#include <string>

#include "core/CProperties.h"
#include "shell/SystemParameters.h"

namespace vosk {

class Variable;

// What the default window placement depends on: the primary screen's size and the frame that
// the window system puts around a client area.
// The frame sizes default to the classic frame (4-pixel borders, 19-pixel title bar): the
// settings are read before the window exists, and a window manager tells its frame only around a
// window it has mapped.
struct DesktopMetrics {
    i32 screenWidth = 0;
    i32 screenHeight = 0;
    i32 frameWidth = 4;      // each side
    i32 frameHeight = 4;     // top and bottom each
    i32 captionHeight = 19;  // title bar
};

// Outer window rectangle and window mode (0 window, 1 or 2 full screen, 3 maximised).
struct WindowPlacement {
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
    i32 mode = 0;
};

// The framed 1024x640 picture centred on the screen; when that does not fit, half of it,
// centred, in maximised mode.
WindowPlacement DefaultWindowPlacement(const DesktopMetrics& desktop);

// A script's override of a setting: the game variable "_" + name when it exists (true unless
// it reads as 0), else the setting itself.
bool IsEnabledByVariable(const Variable& store, const std::string& name, bool setting);
// The same on the game variable store of the run.
bool IsEnabledByVariable(const std::string& name, bool setting);

class Parameters : public SystemParameters {
  public:
    static constexpr const char* kFileName = "sysparams.txt";
    static constexpr const char* kDefaultFontName = "Merriweather TS";
    // The per-character voice switches, "etc" standing for every other speaker.
    static constexpr std::array<const char*, 8> kVoiceSwitchNames = {"tav", "kes", "yrs", "mor",
                                                                     "que", "suv", "har", "etc"};

    // Names saveFolder + "sysparams.txt" as the file and loads it. The game variables serve
    // the "_screenEffect" override (not owned; null: no override).
    Parameters(const std::string& saveFolder, const DesktopMetrics& desktop,
               const Variable* gameVariables);
    // As above, on the game variable store of the run.
    Parameters(const std::string& saveFolder, const DesktopMetrics& desktop);
    // Saves every setting, unless told not to.
    ~Parameters() override;
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    const std::string& GetFilePath() const { return store_.GetFileName(); }
    // Whether the destructor saves; off when the save folder cannot be written.
    void SetSavedAtExit(bool saved) { savedAtExit_ = saved; }

    i32 GetMessageSpeedTBR() const override { return messageSpeedTBR_; }
    void SetMessageSpeedTBR(i32 value) override { messageSpeedTBR_ = value; }
    i32 GetMessageSpeedRead() const override { return messageSpeedRead_; }
    void SetMessageSpeedRead(i32 value) override { messageSpeedRead_ = value; }
    i32 GetMessageSpeedAutoPlay() const override { return messageSpeedAutoPlay_; }
    void SetMessageSpeedAutoPlay(i32 value) override { messageSpeedAutoPlay_ = value; }
    const std::string& GetFontName() const override { return fontname_; }
    void SetFontName(const std::string& name) override { fontname_ = name; }
    bool GetPlayMode() const override { return playMode_; }
    bool SetPlayMode(bool on) override { return playMode_ = on; }
    i32 GetScreenMode() const override { return screenMode_; }
    bool SetScreenMode(i32 mode) override;
    bool GetScreenEffect() const override;
    bool GetStoredScreenEffect() const override { return screenEffect_; }
    bool SetScreenEffect(bool on) override { return screenEffect_ = on; }
    bool GetAnimation() const override { return animation_; }
    bool SetAnimation(bool on) override { return animation_ = on; }
    bool GetShadow() const override { return shadow_; }
    bool SetShadow(bool on) override { return shadow_ = on; }
    bool GetSkipShowing() const override { return skipShowing_; }
    bool SetSkipShowing(bool on) override { return skipShowing_ = on; }
    bool GetBacklogVoicePlayback() const override { return backlogVoicePlayback_; }
    bool SetBacklogVoicePlayback(bool on) override { return backlogVoicePlayback_ = on; }
    bool GetStopVoiceAtNext() const override { return stopVoiceAtNext_; }
    bool SetStopVoiceAtNext(bool on) override { return stopVoiceAtNext_ = on; }
    bool GetProgressInBackground() const override { return progressInBackground_; }
    bool SetProgressInBackground(bool on) override { return progressInBackground_ = on; }
    i32 GetVolumeBGM() const override { return volumeBGM_; }
    void SetVolumeBGM(i32 value) override { volumeBGM_ = value; }
    i32 GetVolumeVoice() const override { return volumeVoice_; }
    void SetVolumeVoice(i32 value) override { volumeVoice_ = value; }
    i32 GetVolumeSE() const override { return volumeSE_; }
    void SetVolumeSE(i32 value) override { volumeSE_ = value; }
    bool GetMuteBGM() const override { return muteBGM_; }
    bool SetMuteBGM(bool on) override { return muteBGM_ = on; }
    bool GetMuteVoice() const override { return muteVoice_; }
    bool SetMuteVoice(bool on) override { return muteVoice_ = on; }
    bool GetMuteSE() const override { return muteSE_; }
    bool SetMuteSE(bool on) override { return muteSE_ = on; }
    bool GetFlag(const char* name) const override;
    bool GetFlagByName(const std::string& name) const override;
    bool SetFlag(const char* name, bool on) override;
    bool SetFlagByName(const std::string& name, bool on) override;
    i32 GetQuickSaveFileNumber() override;
    bool NextQuickSaveFileNumber() override;
    i32 GetLastSavePageNumber() const override { return lastSavePageNumber_; }
    bool SetLastSavePageNumber(i32 page) override;
    i32 GetFullScreenMode() const override { return fullScreenMode_; }
    bool GetSetWindowPriority() const override { return setWindowPriority_; }
    i32 GetAutoSaveCycle() const override { return autoSaveCycle_; }
    i32 GetAutoSaveBacklogLimit() const override { return autoSaveBacklogLimit_; }
    i32 GetBgCacheCount() const override { return bgCacheCount_; }
    i32 GetStCacheCount() const override { return stCacheCount_; }
    i32 GetEffectDrawInterval() const override { return effectDrawInterval_; }
    i32 GetTransitionDrawInterval() const override { return transitionDrawInterval_; }
    i32 GetScrollDrawInterval() const override { return scrollDrawInterval_; }
    i32 GetShakeDrawInterval() const override { return shakeDrawInterval_; }
    u32 GetMessageFillColor() const override { return 0x805F5F6Eu; }
    bool GetJoystickUsage() const override { return joystickUsage_; }
    bool GetBltOnce() const override { return bltOnce_; }
    bool GetCursorControl() const override { return cursorControl_; }
    bool GetCls() const override { return cls_; }
    bool SetCls(bool on) override { return cls_ = on; }
    bool GetStretchAcc() const override { return stretchAcc_; }
    bool SetStretchAcc(bool on) override { return stretchAcc_ = on; }
    bool GetStretchAA() const override { return stretchAA_; }
    bool SetStretchAA(bool on) override { return stretchAA_ = on; }
    [[nodiscard]] bool Load() override;
    [[nodiscard]] bool Save() override;
    // As the base's, naming the file and the cause.
    void SaveOrReport() override;
    std::string SaveError() const override { return saveError_; }

    // The window rectangle and mode of the last exit. The display-mode code and the exit
    // routine work on them directly; they reach the file with the next Save.
    i32 windowXpos = 0;
    i32 windowYpos = 0;
    i32 windowWidth = 0;
    i32 windowHeight = 0;
    i32 windowMode = 0;

  private:
    // Why the last Save failed (empty after one that worked).
    std::string saveError_;
    struct Setting;
    static const Setting kSettings[];
    struct Range;
    static const Range kRanges[];
    // Brings every number with a documented range into it, with a log line for each one moved.
    void KeepInRanges();
    std::string WrittenNumber(const char* key, i32 value);

    // A file that is there but gave no setting has put every setting back at its default: the
    // player is not asked, but the log and standard error say so.
    void ReportReset(bool read);

    CProperties store_;
    const DesktopMetrics desktop_;
    const Variable* gameVariables_;

    i32 messageSpeedTBR_ = 0;
    i32 messageSpeedRead_ = 0;
    i32 messageSpeedAutoPlay_ = 0;
    std::string fontname_;
    bool playMode_ = false;
    i32 screenMode_ = 0;
    bool screenEffect_ = false;
    bool animation_ = false;
    bool shadow_ = false;
    bool skipShowing_ = false;
    bool backlogVoicePlayback_ = false;
    bool stopVoiceAtNext_ = false;
    bool progressInBackground_ = false;
    i32 volumeBGM_ = 0;
    i32 volumeVoice_ = 0;
    i32 volumeSE_ = 0;
    i32 fullScreenMode_ = 0;
    bool setWindowPriority_ = false;
    bool muteBGM_ = false;
    bool muteVoice_ = false;
    bool muteSE_ = false;
    std::map<std::string, bool> voiceSwitches_;
    i32 quickSaveFileNumber_ = 0;
    bool savedAtExit_ = true;
    i32 lastSavePageNumber_ = 0;
    i32 autoSaveCycle_ = 0;
    i32 autoSaveBacklogLimit_ = 0;
    i32 bgCacheCount_ = 0;
    i32 stCacheCount_ = 0;
    i32 effectDrawInterval_ = 0;
    i32 transitionDrawInterval_ = 0;
    i32 scrollDrawInterval_ = 0;
    i32 shakeDrawInterval_ = 0;
    bool joystickUsage_ = false;
    bool bltOnce_ = false;
    bool cursorControl_ = false;
    bool cls_ = false;
    bool stretchAcc_ = false;
    bool stretchAA_ = false;
};

}  // namespace vosk
