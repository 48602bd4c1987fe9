#include "shell/Parameters.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "core/DebugLog.h"
#include "core/FileHandle.h"
#include "core/TextToolkit.h"
#include "core/Variable.h"

namespace vosk {
namespace {

constexpr i32 kPictureWidth = 1024;
constexpr i32 kPictureHeight = 640;
constexpr i32 kMaximisedMode = 3;

std::string JoinFolder(const std::string& folder, const char* name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Centred on the screen; C++ division truncates toward zero as the placement expects.
void Centre(const DesktopMetrics& desktop, WindowPlacement* placement) {
    placement->x = (desktop.screenWidth - placement->width) / 2;
    placement->y = (desktop.screenHeight - placement->height) / 2;
}

}  // namespace

WindowPlacement DefaultWindowPlacement(const DesktopMetrics& desktop) {
    WindowPlacement placement;
    placement.width = kPictureWidth + 2 * desktop.frameWidth;
    placement.height = kPictureHeight + desktop.captionHeight + 2 * desktop.frameHeight;
    Centre(desktop, &placement);
    if (placement.x < 0 || placement.y < 0) {
        placement.width /= 2;
        placement.height /= 2;
        Centre(desktop, &placement);
        placement.mode = kMaximisedMode;
    }
    return placement;
}

bool IsEnabledByVariable(const Variable& store, const std::string& name, bool setting) {
    i32 value = 0;
    if (store.GetInt("_" + name, value) != 0) return setting;
    return value != 0;
}

bool IsEnabledByVariable(const std::string& name, bool setting) {
    return IsEnabledByVariable(GetGameVariables(), name, setting);
}

// One stored setting: an integer or a boolean member, its key and its default.
struct Parameters::Setting {
    const char* key;
    i32 Parameters::*number;
    bool Parameters::*flag;
    i32 fallback;
};

#define VOSK_INT(key, member, fallback) \
    { key, &Parameters::member, nullptr, fallback }
#define VOSK_BOOL(key, member, fallback) \
    { key, nullptr, &Parameters::member, fallback }

// In the order the settings have always been read and written; "fontname" (a string) stands
// between messageSpeedAutoPlay and playMode, and the window keys follow the table.
const Parameters::Setting Parameters::kSettings[] = {
    VOSK_INT("messageSpeedTBR", messageSpeedTBR_, 16),
    VOSK_INT("messageSpeedRead", messageSpeedRead_, 16),
    VOSK_INT("messageSpeedAutoPlay", messageSpeedAutoPlay_, 12),
    VOSK_BOOL("playMode", playMode_, true),
    VOSK_INT("screenMode", screenMode_, 0),
    VOSK_BOOL("screenEffect", screenEffect_, true),
    VOSK_BOOL("animation", animation_, true),
    VOSK_BOOL("shadow", shadow_, true),
    VOSK_BOOL("skipShowing", skipShowing_, true),
    VOSK_BOOL("backlogVoicePlayback", backlogVoicePlayback_, true),
    VOSK_BOOL("stopVoiceAtNext", stopVoiceAtNext_, false),
    VOSK_BOOL("progressInBackground", progressInBackground_, false),
    VOSK_INT("volumeBGM", volumeBGM_, 50),
    VOSK_INT("volumeVoice", volumeVoice_, 50),
    VOSK_INT("volumeSE", volumeSE_, 50),
    VOSK_BOOL("muteBGM", muteBGM_, false),
    VOSK_BOOL("muteVoice", muteVoice_, false),
    VOSK_BOOL("muteSE", muteSE_, false),
    VOSK_INT("quickSaveFileNumber", quickSaveFileNumber_, 1),
    VOSK_INT("lastSavePageNumber", lastSavePageNumber_, 0),
    VOSK_INT("fullScreenMode", fullScreenMode_, -1),
    VOSK_BOOL("setWindowPriority", setWindowPriority_, false),
    VOSK_INT("autoSaveCycle", autoSaveCycle_, 200),
    VOSK_INT("autoSaveBacklogLimit", autoSaveBacklogLimit_, 100),
    VOSK_INT("bgCacheCount", bgCacheCount_, 3),
    VOSK_INT("stCacheCount", stCacheCount_, 10),
    VOSK_INT("effectDrawInterval", effectDrawInterval_, 10),
    VOSK_INT("transitionDrawInterval", transitionDrawInterval_, 5),
    VOSK_INT("scrollDrawInterval", scrollDrawInterval_, 2),
    VOSK_INT("shakeDrawInterval", shakeDrawInterval_, 3),
    VOSK_BOOL("joystickUsage", joystickUsage_, true),
    VOSK_BOOL("bltOnce", bltOnce_, true),
    VOSK_BOOL("cursorControl", cursorControl_, false),
    VOSK_BOOL("cls", cls_, false),
    VOSK_BOOL("stretchAcc", stretchAcc_, true),
    VOSK_BOOL("stretchAA", stretchAA_, true),
};

#undef VOSK_INT
#undef VOSK_BOOL

// A value outside [low, high] is clamped into it, or replaced by `outside` when that is set: a
// quick-save number past 9 would otherwise write over the player's own slots without asking.
struct Parameters::Range {
    const char* key;
    i32 Parameters::*member;
    i32 low;
    i32 high;
    std::optional<i32> outside;
};

// The draw intervals count 10 ms ticks between two drawn steps of an effect, a transition, a
// scroll or a shake. A step is drawn only once its interval has passed, and a transition ends
// only on a drawn step, so a huge interval leaves the game on a half-drawn picture for ever.
// A second between pictures is already a slide show; nothing meant for the eye waits longer.
constexpr i32 kLongestDrawInterval = 100;

const Parameters::Range Parameters::kRanges[] = {
    {"quickSaveFileNumber", &Parameters::quickSaveFileNumber_, 1, 9, 1},
    {"screenMode", &Parameters::screenMode_, 0, 2, std::nullopt},
    {"volumeBGM", &Parameters::volumeBGM_, 0, 100, std::nullopt},
    {"volumeVoice", &Parameters::volumeVoice_, 0, 100, std::nullopt},
    {"volumeSE", &Parameters::volumeSE_, 0, 100, std::nullopt},
    {"bgCacheCount", &Parameters::bgCacheCount_, 1, 100, std::nullopt},
    {"stCacheCount", &Parameters::stCacheCount_, 1, 100, std::nullopt},
    {"effectDrawInterval", &Parameters::effectDrawInterval_, 0, kLongestDrawInterval, std::nullopt},
    {"transitionDrawInterval", &Parameters::transitionDrawInterval_, 0, kLongestDrawInterval,
     std::nullopt},
    {"scrollDrawInterval", &Parameters::scrollDrawInterval_, 0, kLongestDrawInterval, std::nullopt},
    {"shakeDrawInterval", &Parameters::shakeDrawInterval_, 0, kLongestDrawInterval, std::nullopt},
};

// The number as the file writes it: one too large for 32 bits was read as the largest that fits,
// and the log would otherwise name a value the player never wrote.
std::string Parameters::WrittenNumber(const char* key, i32 value) {
    std::string text;
    const std::string_view written = store_.Get(key, &text) ? DecimalAsWritten(text) : "";
    return written.empty() ? std::to_string(value) : std::string(written);
}

void Parameters::KeepInRanges() {
    for (const Range& r : kRanges) {
        i32& value = this->*r.member;
        if (value >= r.low && value <= r.high) continue;
        const i32 taken = r.outside ? *r.outside : std::clamp(value, r.low, r.high);
        WriteDebugLog("vosk: %s: %s %s is outside %d..%d; taken as %d\n", kFileName, r.key,
                      WrittenNumber(r.key, value).c_str(), r.low, r.high, taken);
        value = taken;
    }
}

namespace {

struct WindowKey {
    const char* key;
    i32 Parameters::*member;
    i32 WindowPlacement::*fallback;
};

const WindowKey kWindowKeys[] = {
    {"windowXpos", &Parameters::windowXpos, &WindowPlacement::x},
    {"windowYpos", &Parameters::windowYpos, &WindowPlacement::y},
    {"windowWidth", &Parameters::windowWidth, &WindowPlacement::width},
    {"windowHeight", &Parameters::windowHeight, &WindowPlacement::height},
    {"windowMode", &Parameters::windowMode, &WindowPlacement::mode},
};

constexpr const char* kFontNameKey = "fontname";

}  // namespace

Parameters::Parameters(const std::string& saveFolder, const DesktopMetrics& desktop,
                       const Variable* gameVariables)
    : desktop_(desktop), gameVariables_(gameVariables) {
    for (const char* name : kVoiceSwitchNames) voiceSwitches_[name] = true;
    store_.SetFileName(JoinFolder(saveFolder, kFileName));
    (void)Load();  // absent keys take their defaults
}

Parameters::Parameters(const std::string& saveFolder, const DesktopMetrics& desktop)
    : Parameters(saveFolder, desktop, &GetGameVariables()) {}

Parameters::~Parameters() {
    if (savedAtExit_) SaveOrReport();
}

void Parameters::SaveOrReport() {
    if (!Save())
        WriteDebugLog("vosk: the settings cannot be written to %s (%s)\n", GetFilePath().c_str(),
                      saveError_.c_str());
}

bool Parameters::Load() {
    // A missing or unreadable file is no error: every absent key takes its default.
    ReportReset(store_.Load());
    for (const Setting& s : kSettings) {
        if (s.number) {
            if (!store_.GetInt(s.key, &(this->*s.number))) this->*s.number = s.fallback;
        } else if (!store_.GetBool(s.key, &(this->*s.flag))) {
            this->*s.flag = s.fallback != 0;
        }
    }
    if (!store_.Get(kFontNameKey, &fontname_)) fontname_ = kDefaultFontName;
    const WindowPlacement placement = DefaultWindowPlacement(desktop_);
    for (const WindowKey& w : kWindowKeys) {
        if (!store_.GetInt(w.key, &(this->*w.member))) this->*w.member = placement.*w.fallback;
    }
    for (const char* name : kVoiceSwitchNames) {
        bool on = true;
        if (!store_.GetBool(name, &on)) on = true;
        voiceSwitches_[name] = on;
    }
    KeepInRanges();
    return true;
}

void Parameters::ReportReset(bool read) {
    const std::string& path = store_.GetFileName();
    if (access(path.c_str(), F_OK) != 0) return;  // a first start
    if (!read) {
        const std::string why = WhyFileCannotBeRead(path);
        if (!why.empty()) {
            WriteDebugLog(
                "settings: \"%s\" cannot be read (%s); every setting is back at its default\n",
                path.c_str(), why.c_str());
            return;
        }
    }
    std::string value;
    if (read) {
        for (const Setting& s : kSettings) {
            if (store_.Get(s.key, &value)) return;
        }
    }
    WriteDebugLog("settings: \"%s\" is damaged; every setting is back at its default\n",
                  path.c_str());
}

bool Parameters::Save() {
    for (const Setting& s : kSettings) {
        if (s.number) {
            store_.SetInt(s.key, this->*s.number);
        } else {
            store_.SetBool(s.key, this->*s.flag);
        }
    }
    store_.SetString(kFontNameKey, fontname_.c_str());
    for (const WindowKey& w : kWindowKeys) store_.SetInt(w.key, this->*w.member);
    for (const auto& [name, on] : voiceSwitches_) store_.SetBool(name, on);
    return store_.Save(&saveError_);
}

bool Parameters::SetScreenMode(i32 mode) {
    screenMode_ = mode;
    return Save();
}

bool Parameters::GetScreenEffect() const {
    if (!gameVariables_) return screenEffect_;
    return IsEnabledByVariable(*gameVariables_, "screenEffect", screenEffect_);
}

bool Parameters::GetFlag(const char* name) const {
    return GetFlagByName(name ? name : "");
}

bool Parameters::GetFlagByName(const std::string& name) const {
    const auto it = voiceSwitches_.find(name);
    return it != voiceSwitches_.end() ? it->second : voiceSwitches_.at("etc");
}

bool Parameters::SetFlag(const char* name, bool on) {
    return SetFlagByName(name ? name : "", on);
}

bool Parameters::SetFlagByName(const std::string& name, bool on) {
    const auto it = voiceSwitches_.find(name);
    if (it == voiceSwitches_.end()) return false;
    it->second = on;
    return true;
}

i32 Parameters::GetQuickSaveFileNumber() {
    if (quickSaveFileNumber_ == 0) quickSaveFileNumber_ = 1;
    return quickSaveFileNumber_;
}

bool Parameters::NextQuickSaveFileNumber() {
    // Widened so that a number edited into the file as the largest integer cannot overflow.
    const i32 next = static_cast<i32>((i64(quickSaveFileNumber_) + 1) % 10);
    quickSaveFileNumber_ = next == 0 ? 1 : next;
    return Save();
}

bool Parameters::SetLastSavePageNumber(i32 page) {
    lastSavePageNumber_ = page;
    return Save();
}

}  // namespace vosk
