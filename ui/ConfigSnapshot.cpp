/*
 * Copies the settings the configuration panel controls into plain arrays and writes them back on
 * demand. Two tables of getter and setter member pointers let the constructor and Restore walk the
 * switches and the values in the same order, so index i of each array always matches row i of its
 * table. Voice flags are read and written by name from the shared list, and the font name is kept
 * as a string. SliderValue maps a pointer offset onto the 0..100 scale used by the panel's
 * sliders.
 */
#include "ui/ConfigSnapshot.h"

#include <algorithm>

namespace vosk {
namespace {

// The setter's bool result is never read by Restore.
struct SwitchAccess {
    bool (SystemParameters::*get)() const;
    bool (SystemParameters::*set)(bool);
};
struct ValueAccess {
    i32 (SystemParameters::*get)() const;
    void (SystemParameters::*set)(i32);
};

using S = SystemParameters;
// Row order must match between reading and writing only; adding a row also needs kSwitches raised,
// which the static_assert below enforces.
constexpr SwitchAccess kSwitchAccess[] = {
    {&S::GetPlayMode, &S::SetPlayMode},
    // The stored value: a script's override is not the panel's to keep or to put back.
    {&S::GetStoredScreenEffect, &S::SetScreenEffect},
    {&S::GetAnimation, &S::SetAnimation},
    {&S::GetShadow, &S::SetShadow},
    {&S::GetSkipShowing, &S::SetSkipShowing},
    {&S::GetBacklogVoicePlayback, &S::SetBacklogVoicePlayback},
    {&S::GetStopVoiceAtNext, &S::SetStopVoiceAtNext},
    {&S::GetProgressInBackground, &S::SetProgressInBackground},
    {&S::GetMuteBGM, &S::SetMuteBGM},
    {&S::GetMuteVoice, &S::SetMuteVoice},
    {&S::GetMuteSE, &S::SetMuteSE},
};
constexpr ValueAccess kValueAccess[] = {
    {&S::GetMessageSpeedTBR, &S::SetMessageSpeedTBR},
    {&S::GetMessageSpeedRead, &S::SetMessageSpeedRead},
    {&S::GetMessageSpeedAutoPlay, &S::SetMessageSpeedAutoPlay},
    {&S::GetVolumeBGM, &S::SetVolumeBGM},
    {&S::GetVolumeVoice, &S::SetVolumeVoice},
    {&S::GetVolumeSE, &S::SetVolumeSE},
};

// The slider's track starts 11 pixels into its hit range and is 200 pixels long.
constexpr i32 kTrackStart = 11;
constexpr i32 kTrackLength = 200;

}  // namespace

ConfigSnapshot::ConfigSnapshot(const SystemParameters& settings) {
    // Fails the build when a table and its array size disagree, so no index can run past a table.
    static_assert(std::size(kSwitchAccess) == kSwitches && std::size(kValueAccess) == kValues);
    for (size_t i = 0; i < kSwitches; ++i) switches_[i] = (settings.*kSwitchAccess[i].get)();
    for (size_t i = 0; i < kValues; ++i) values_[i] = (settings.*kValueAccess[i].get)();
    for (size_t i = 0; i < voices_.size(); ++i)
        voices_[i] = settings.GetFlag(Parameters::kVoiceSwitchNames[i]);
    fontName_ = settings.GetFontName();
}

void ConfigSnapshot::Restore(SystemParameters& settings) const {
    // Each setting is compared first and set only when it differs.
    for (size_t i = 0; i < kSwitches; ++i)
        if ((settings.*kSwitchAccess[i].get)() != switches_[i])
            (settings.*kSwitchAccess[i].set)(switches_[i]);
    for (size_t i = 0; i < kValues; ++i)
        if ((settings.*kValueAccess[i].get)() != values_[i])
            (settings.*kValueAccess[i].set)(values_[i]);
    for (size_t i = 0; i < voices_.size(); ++i)
        if (settings.GetFlag(Parameters::kVoiceSwitchNames[i]) != voices_[i])
            settings.SetFlag(Parameters::kVoiceSwitchNames[i], voices_[i]);
    if (settings.GetFontName() != fontName_) settings.SetFontName(fontName_);
}

i32 SliderValue(i32 offsetX) {
    // The offset is clamped to the track, then scaled: offset 111 gives 100*100/200 = 50, offset 5
    // gives 0, offset 300 gives 100, and offset 12 gives 1*100/200, which floors to 0.
    return std::clamp(offsetX - kTrackStart, 0, kTrackLength) * 100 / kTrackLength;
}

}  // namespace vosk
