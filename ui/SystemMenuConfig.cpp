/*
 * Configuration panel built on a fixed table of sliders, buttons, radio pairs and toggles,
 * arranged in screen groups. Each group is redrawn by erasing it to a clean copy of the base
 * picture and then drawing knobs and checkmarks from the current settings. Clicks and drags write
 * straight into the live SystemParameters. A snapshot taken when the panel opens lets Cancel or
 * Escape restore them. OK or Return also applies the full-screen choice and the font, saves, and
 * notifies the current scene. OnMouse tracks the hovered, pressed and dragged control; only OK and
 * Cancel show a hover mark.
 */
#include "ui/SystemMenuConfig.h"

#include <algorithm>

#include "graphics/pictures/AlphaBlit.h"
#include "platform/VirtualKeys.h"
#include "shell/Parameters.h"
#include "shell/Scene.h"
#include "shell/SystemParameters.h"

namespace vosk {
namespace {

enum class Kind { Slider, Button, Radio, Toggle };

// Hit ranges are inclusive, as the control table gives them; marks are top-left corners.
struct Control {
    int code;
    i32 x0, x1, y0, y1;
    Kind kind;
    i32 markX, markY;
};

// Codes 1–3 are message-speed sliders and 17–19 volume sliders. 20–22 are mute toggles, 23–25 test
// buttons and 26–33 voice switches. 6/7 and 8/9 are radio pairs. The marks of OK and Cancel give
// the position of the hover circle.
constexpr Control kControls[] = {
    {1, 133, 356, 100, 135, Kind::Slider, 138, 112},
    {2, 133, 356, 176, 211, Kind::Slider, 138, 187},
    {3, 133, 356, 248, 291, Kind::Slider, 138, 262},
    {4, 341, 368, 440, 467, Kind::Button, 0, 0},
    {5, 341, 368, 468, 495, Kind::Button, 0, 0},
    {6, 133, 232, 532, 565, Kind::Radio, 136, 534},
    {7, 133, 232, 566, 599, Kind::Radio, 136, 568},
    {8, 405, 620, 64, 107, Kind::Radio, 415, 68},
    {9, 405, 620, 108, 147, Kind::Radio, 415, 112},
    {10, 405, 620, 192, 235, Kind::Toggle, 415, 197},
    {11, 405, 620, 236, 279, Kind::Toggle, 415, 240},
    {12, 405, 620, 280, 319, Kind::Toggle, 415, 284},
    {13, 405, 620, 320, 359, Kind::Toggle, 415, 324},
    {14, 405, 620, 408, 458, Kind::Toggle, 415, 413},
    {15, 405, 620, 464, 507, Kind::Toggle, 415, 468},
    {16, 405, 620, 556, 599, Kind::Toggle, 415, 561},
    {17, 669, 888, 96, 135, Kind::Slider, 674, 108},
    {18, 669, 888, 172, 211, Kind::Slider, 674, 183},
    {19, 669, 888, 248, 287, Kind::Slider, 674, 258},
    {20, 777, 832, 70, 91, Kind::Toggle, 781, 62},
    {21, 777, 832, 146, 167, Kind::Toggle, 781, 138},
    {22, 777, 832, 218, 239, Kind::Toggle, 781, 210},
    {23, 833, 876, 70, 91, Kind::Button, 0, 0},
    {24, 833, 876, 146, 167, Kind::Button, 0, 0},
    {25, 833, 876, 218, 239, Kind::Button, 0, 0},
    {26, 665, 784, 368, 407, Kind::Toggle, 671, 374},
    {27, 785, 876, 368, 407, Kind::Toggle, 792, 374},
    {28, 665, 784, 408, 443, Kind::Toggle, 671, 411},
    {29, 785, 876, 408, 443, Kind::Toggle, 792, 411},
    {30, 665, 784, 444, 479, Kind::Toggle, 671, 448},
    {31, 785, 876, 444, 479, Kind::Toggle, 792, 448},
    {32, 665, 784, 484, 539, Kind::Toggle, 671, 485},
    {33, 785, 876, 484, 539, Kind::Toggle, 792, 485},
    {SystemMenuConfig::kAccept, 681, 756, 543, 594, Kind::Button, 679, 541},
    {SystemMenuConfig::kCancel, 776, 903, 543, 594, Kind::Button, 803, 541},
};

// Each group is erased from the clean picture and redrawn as a whole.
struct Group {
    Rect area;
    int first, last;
};
// first..last is a range of codes. The last two groups each hold only OK or Cancel and are drawn
// by DrawHover, which finds them by index 9 and 10. ControlAt also tries the groups in this order.
constexpr Group kGroups[] = {
    {{105, 16, 393, 320}, 1, 3},      {{105, 320, 393, 496}, 4, 5},
    {{105, 496, 393, 616}, 6, 7},     {{393, 16, 649, 160}, 8, 9},
    {{393, 160, 649, 368}, 10, 13},   {{393, 368, 649, 512}, 14, 15},
    {{393, 512, 649, 616}, 16, 16},   {{649, 16, 905, 320}, 17, 25},
    {{649, 320, 905, 566}, 26, 33},   {{681, 543, 757, 595}, 100, 100},
    {{776, 543, 904, 595}, 101, 101},
};

constexpr Rect kNameClip{129, 374, 361, 422};
constexpr Rect kSampleClip{145, 418, 323, 482};
constexpr const char* kSampleLines[] = {"The harbour", "lights wait."};
constexpr const char* kClipNames[] = {"BGMtest.wav", "VOICEtest.wav", "SEtest.wav"};
constexpr u32 kInkColorRef = 0xDCE8EB;

const Control* FindControl(int code) {
    for (const Control& c : kControls)
        if (c.code == code) return &c;
    return nullptr;
}

bool Hits(const Control& c, int x, int y) {
    return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
}

// Unlike the control ranges, group areas exclude their right and bottom edges.
bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool IsSlider(int code) {
    return (code >= 1 && code <= 3) || (code >= 17 && code <= 19);
}

using S = SystemParameters;
struct SliderAccess {
    i32 (S::*get)() const;
    void (S::*set)(i32);
};
SliderAccess SliderOf(int code) {
    switch (code) {
        case 1:
            return {&S::GetMessageSpeedTBR, &S::SetMessageSpeedTBR};
        case 2:
            return {&S::GetMessageSpeedRead, &S::SetMessageSpeedRead};
        case 3:
            return {&S::GetMessageSpeedAutoPlay, &S::SetMessageSpeedAutoPlay};
        case 17:
            return {&S::GetVolumeBGM, &S::SetVolumeBGM};
        case 18:
            return {&S::GetVolumeVoice, &S::SetVolumeVoice};
        default:
            return {&S::GetVolumeSE, &S::SetVolumeSE};
    }
}

struct SwitchAccess {
    bool (S::*get)() const;
    bool (S::*set)(bool);
};
// Codes with no on/off setting give nullopt, which lets ControlOn and ApplyControl fall through to
// their next case.
std::optional<SwitchAccess> SwitchOf(int code) {
    switch (code) {
        case 10:
            return SwitchAccess{&S::GetSkipShowing, &S::SetSkipShowing};
        case 11:
            return SwitchAccess{&S::GetScreenEffect, &S::SetScreenEffect};
        case 12:
            return SwitchAccess{&S::GetShadow, &S::SetShadow};
        case 13:
            return SwitchAccess{&S::GetAnimation, &S::SetAnimation};
        case 14:
            return SwitchAccess{&S::GetBacklogVoicePlayback, &S::SetBacklogVoicePlayback};
        case 15:
            return SwitchAccess{&S::GetStopVoiceAtNext, &S::SetStopVoiceAtNext};
        case 16:
            return SwitchAccess{&S::GetProgressInBackground, &S::SetProgressInBackground};
        case 20:
            return SwitchAccess{&S::GetMuteBGM, &S::SetMuteBGM};
        case 21:
            return SwitchAccess{&S::GetMuteVoice, &S::SetMuteVoice};
        case 22:
            return SwitchAccess{&S::GetMuteSE, &S::SetMuteSE};
        default:
            return std::nullopt;
    }
}

// Codes 26–33 index kVoiceSwitchNames from 0; any other code gives null.
const char* VoiceSwitchOf(int code) {
    if (code < 26 || code > 33) return nullptr;
    return Parameters::kVoiceSwitchNames[static_cast<size_t>(code - 26)];
}

int FindFamily(const std::vector<std::string>& families, const std::string& name) {
    const auto it = std::find(families.begin(), families.end(), name);
    return it == families.end() ? -1 : static_cast<int>(it - families.begin());
}

}  // namespace

// The knob moves 2 pixels per unit from x0 + 5, with the value clamped to 0..100. Code 1 at 50
// lands at 133 + 5 + 100 = 238, y 112. An unknown code gives a default Point.
Point SystemMenuConfig::KnobPlace(int code, i32 value) {
    const Control* c = FindControl(code);
    if (!c) return {};
    return {c->x0 + 5 + 2 * std::clamp(value, 0, 100), c->markY};
}

SystemMenuConfig::SystemMenuConfig(SystemPanelEnvironment env) : SystemMenu(std::move(env)) {
    FillStandIn(panel_, 0);
    ImageSurface base;
    if (LoadPicture(base, "configBase.png")) Blit(&panel_, &base, nullptr, 0, 0);
    if (!LoadPicture(knob_, "knob.png")) FillStandIn(knob_, 0);
    if (!LoadPicture(check_, "checkmark.png")) FillStandIn(check_, 0);
    if (!LoadPicture(hover_, "circle.png")) FillStandIn(hover_, 0);
    (void)clean_.CopyFrom(&panel_);
    ShowLayer();
    nameText_.SetCanvas(&panel_, &kNameClip);
    nameText_.SetFont(20, 10);
    nameText_.SetEscapes(false);
    nameText_.SetColor(kInkColorRef);
    sampleText_.SetCanvas(&panel_, &kSampleClip);
    sampleText_.SetFont(22, 10);
    sampleText_.SetEscapes(false);
    sampleText_.SetColor(kInkColorRef);
    for (size_t i = 0; i < clips_.size(); ++i) {
        clips_[i].SetDevice(env_.soundDevice);
        if (env_.sounds) (void)clips_[i].Load(env_.sounds, kClipNames[i]);
    }
    if (env_.fontFamilies) families_ = env_.fontFamilies();
    if (env_.parameters) snapshot_.emplace(*env_.parameters);
    // Revert needs families_ and the snapshot to exist already: it restores the snapshot just
    // taken and picks fontIndex_ from families_.
    Revert();
    DrawAll();
}

SystemMenuConfig::~SystemMenuConfig() {
    // Gives back the mouse capture that a slider press took.
    if (dragging_ && env_.captureMouse) env_.captureMouse(false);
    for (CSoundClip& clip : clips_) clip.Stop();
}

void SystemMenuConfig::Revert() {
    // ApplyControl writes each change straight into the parameters, so restoring the snapshot
    // taken at opening undoes all of them. fullScreen_ is only a local choice, so it is simply
    // read back.
    if (snapshot_ && env_.parameters) snapshot_->Restore(*env_.parameters);
    fullScreen_ = env_.isFullScreen && env_.isFullScreen();
    const std::string wanted = env_.parameters ? env_.parameters->GetFontName() : std::string();
    fontIndex_ = FindFamily(families_, wanted);
    // A face that is not installed (or cannot draw the text) is not what the player sees: the
    // face standing in for it is shown instead.
    if (fontIndex_ < 0 && env_.fontInUse) fontIndex_ = FindFamily(families_, env_.fontInUse(wanted));
    if (fontIndex_ < 0) fontIndex_ = FindFamily(families_, kDefaultFont);
    if (fontIndex_ < 0) fontIndex_ = 0;
}

std::string SystemMenuConfig::FontName() const {
    // An empty families_ fails this check even at index 0, so the default name is returned.
    if (fontIndex_ >= 0 && fontIndex_ < static_cast<int>(families_.size()))
        return families_[static_cast<size_t>(fontIndex_)];
    return kDefaultFont;
}

void SystemMenuConfig::Accept() {
    fade_.Close();
    SystemParameters* p = env_.parameters;
    const bool nowFull = env_.isFullScreen && env_.isFullScreen();
    // The window switch and the saved screen mode change only when the choice differs from the
    // current state.
    if (fullScreen_ != nowFull) {
        if (env_.setFullScreen) env_.setFullScreen(fullScreen_);
        if (p) {
            p->SetScreenMode(fullScreen_ ? 1 : 0);
            p->SaveOrReport();
        }
    }
    if (p) {
        p->SetFontName(FontName());
        p->SaveOrReport();
    }
    Scene* scene = env_.currentScene ? env_.currentScene() : nullptr;
    if (scene) {
        // Without parameters, the scene is told screen mode 0.
        scene->OnConfigChanged(p ? p->GetScreenMode() : 0);
        scene->ApplyVolumes();
    }
}

void SystemMenuConfig::Cancel() {
    Revert();
    fade_.Close();
}

// ---- drawing ----

void SystemMenuConfig::DrawMark(const ImageSurface& mark, i32 x, i32 y) {
    if (!mark.IsReady()) return;
    const Point at{x, y};
    AlphaBlit(&panel_, &mark, nullptr, &at);
    const Rect area{x, y, x + mark.GetWidth(), y + mark.GetHeight()};
    panel_.MakeOpaque(&area);
}

bool SystemMenuConfig::ControlOn(int code) const {
    const SystemParameters* p = env_.parameters;
    // Code 6 shows as on when play mode is set and code 7 otherwise; with no parameters, 7 shows
    // as on.
    if (code == 6 || code == 7) return (p && p->GetPlayMode()) == (code == 6);
    // 8/9 read the pending choice fullScreen_, not the window, so they follow clicks made before
    // OK.
    if (code == 8 || code == 9) return fullScreen_ == (code == 8);
    if (const char* name = VoiceSwitchOf(code)) return p && p->GetFlag(name);
    if (const auto access = SwitchOf(code)) return p && (p->*access->get)();
    return false;
}

void SystemMenuConfig::DrawFont() {
    nameText_.ResetCursor();
    nameText_.SetText(FontName());
    nameText_.InterpretText(true, true, nullptr, true);
    // Both texts are written into panel_ inside their clips. Those clips lie within the area of
    // group 1, so redrawing that group erases the old name and sample first.
    sampleText_.ResetFonts(FontName().c_str(), FontName().c_str());
    sampleText_.ResetCursor();
    sampleText_.SetLinePitch(28);
    for (const char* line : kSampleLines) {
        sampleText_.SetText(line);
        sampleText_.InterpretText(true, true, nullptr, true);
        sampleText_.NewLine();
    }
}

void SystemMenuConfig::DrawHover(int code, bool shown) {
    if (code != kAccept && code != kCancel) return;
    // Groups 9 and 10 are the ones holding only OK and Cancel.
    const size_t group = code == kAccept ? 9 : 10;
    const Rect& area = kGroups[group].area;
    Blit(&panel_, &clean_, &area, area.left, area.top);
    if (shown) {
        const Control* c = FindControl(code);
        DrawMark(hover_, c->markX, c->markY);
    }
    // The hover circle's corner sits 2 pixels left of and above OK's area (679, 541 against 681,
    // 543), so the dirty rectangle reaches 4 pixels further out on those sides.
    const Rect dirty{area.left - 4, area.top - 4, area.right, area.bottom};
    Invalidate(&dirty);
}

void SystemMenuConfig::DrawGroup(size_t group) {
    const Group& g = kGroups[group];
    if (g.first >= kAccept) {
        DrawHover(g.first, hoverCode_ == g.first);
        return;
    }
    Blit(&panel_, &clean_, &g.area, g.area.left, g.area.top);
    for (int code = g.first; code <= g.last; ++code) {
        const Control* c = FindControl(code);
        if (!c) continue;
        // A slider shows its knob at its value. A button shows nothing, and every other kind shows
        // a checkmark when it is on.
        if (IsSlider(code)) {
            const i32 value = env_.parameters ? (env_.parameters->*SliderOf(code).get)() : 0;
            const Point at = KnobPlace(code, value);
            DrawMark(knob_, at.x, at.y);
        } else if (c->kind != Kind::Button && ControlOn(code)) {
            DrawMark(check_, c->markX, c->markY);
        }
    }
    // Group 1, the font buttons, also holds the font name and the sample text.
    if (g.first == 4) DrawFont();
    Invalidate(&g.area);
}

void SystemMenuConfig::DrawAll() {
    for (size_t group = 0; group < std::size(kGroups); ++group) DrawGroup(group);
}

// ---- input ----

int SystemMenuConfig::ControlAt(int x, int y) const {
    // While a slider is dragged, the pointer stays bound to it wherever it goes, so a drag past
    // either end still reaches the slider.
    if (dragging_) return hoverCode_;
    // The voice switches' area reaches down over the top of the OK and Cancel buttons, so every
    // group under the point is asked.
    for (const Group& g : kGroups) {
        if (!Inside(g.area, x, y)) continue;
        for (int code = g.first; code <= g.last; ++code)
            if (const Control* c = FindControl(code); c && Hits(*c, x, y)) return code;
    }
    // 0 means there is no control under the point.
    return 0;
}

CSoundClip* SystemMenuConfig::ClipOf(int code) {
    // A channel's slider and its test button share one clip, in the order of kClipNames.
    if (code == 17 || code == 23) return &clips_[0];
    if (code == 18 || code == 24) return &clips_[1];
    if (code == 19 || code == 25) return &clips_[2];
    return nullptr;
}

void SystemMenuConfig::PlayTest(int code) {
    CSoundClip* clip = ClipOf(code);
    if (!clip || !env_.parameters) return;
    // Test buttons 23–25 sit six codes after their volume sliders 17–19, so code - 6 reads that
    // channel's volume.
    const i32 volume = (env_.parameters->*SliderOf(code - 6).get)();
    // A test plays even on a muted channel: that is what it is for.
    clip->Play(std::clamp(volume, 0, 100));
}

void SystemMenuConfig::ApplyControl(int code, int x) {
    SystemParameters* p = env_.parameters;
    const Control* c = FindControl(code);
    // Without parameters only OK and Cancel still work.
    if (!c || !p) {
        if (code == kAccept) Accept();
        if (code == kCancel) Cancel();
        return;
    }
    const int families = static_cast<int>(families_.size());
    if (IsSlider(code)) {
        const i32 value = SliderValue(x - c->x0);
        (p->*SliderOf(code).set)(value);
        // A volume slider also updates its clip's volume, so a test that is playing follows the
        // drag.
        if (code >= 17)
            if (CSoundClip* clip = ClipOf(code)) clip->SetVolume(value);
    } else if (code == 4) {
        // The font buttons step through families_ and wrap around. With three families, code 4
        // from index 0 gives 2 and code 5 from index 2 gives 0. An empty list stays at 0.
        fontIndex_ = fontIndex_ <= 0 ? std::max(families - 1, 0) : fontIndex_ - 1;
    } else if (code == 5) {
        fontIndex_ = fontIndex_ + 1 >= families ? 0 : fontIndex_ + 1;
    } else if (code == 6 || code == 7) {
        p->SetPlayMode(code == 6);
    } else if (code == 8 || code == 9) {
        fullScreen_ = code == 8;
    } else if (const char* name = VoiceSwitchOf(code)) {
        p->SetFlag(name, !p->GetFlag(name));
    } else if (const auto access = SwitchOf(code)) {
        (p->*access->set)(!(p->*access->get)());
    } else if (code >= 23 && code <= 25) {
        // Tests, OK and Cancel return before the redraw because they change no setting that a
        // group shows.
        PlayTest(code);
        return;
    } else if (code == kAccept) {
        Accept();
        return;
    } else if (code == kCancel) {
        Cancel();
        return;
    }
    // Redraws every group whose code range holds the control; a mute toggle therefore redraws the
    // volume sliders' group as well.
    for (size_t group = 0; group < std::size(kGroups); ++group)
        if (code >= kGroups[group].first && code <= kGroups[group].last) DrawGroup(group);
}

bool SystemMenuConfig::OnMouse(int x, int y, int state, int move) {
    // A finished panel swallows every event, and while the panel is fading, events only advance
    // the fade.
    if (fade_.finished()) return true;
    if (!fade_.acceptsInput()) {
        Update();
        return true;
    }
    const int hit = ControlAt(x, y);
    // An event with no button held and no move counts as a release.
    const bool release = state == 0 && move == 0;
    if (hit == hoverCode_) {
        // While dragging, ControlAt keeps returning the dragged slider, so every event lands here
        // and moves the knob to x. The release also ends the drag.
        if (dragging_) {
            ApplyControl(hoverCode_, x);
            if (release) EndDrag();
            return true;
        }
    } else {
        if (state == 0 && dragging_) {
            ApplyControl(hoverCode_, x);
            EndDrag();
            return true;
        }
        // Only OK and Cancel change when hovered; DrawHover ignores every other code, including 0.
        DrawHover(hoverCode_, false);
        DrawHover(hit, true);
    }
    if (!dragging_) hoverCode_ = hit;
    // A press records the control under the pointer. The release applies a control only if it
    // lands on the same control the press began on, so moving off before letting go cancels the
    // click.
    if (state != buttonState_) {
        buttonState_ = state;
        if (state != 0 && !dragging_) {
            pressCode_ = hit;
            // The press only takes hold of the knob; the next move or the release sets it.
            if (IsSlider(hit)) {
                if (env_.captureMouse) env_.captureMouse(true);
                dragging_ = true;
            }
        } else if (state == 0 && pressCode_ != 0 && pressCode_ == hit) {
            ApplyControl(pressCode_, x);
        }
    }
    return true;
}

void SystemMenuConfig::EndDrag() {
    // Gives back the capture that the press took.
    if (env_.captureMouse) env_.captureMouse(false);
    dragging_ = false;
    // The release that ended the drag is the button state seen last. Kept pressed, the next
    // pointer move would read as a release over the slider and set it to the pointer's x with no
    // button held.
    buttonState_ = 0;
}

bool SystemMenuConfig::OnKey(int vk, i64 /*keyData*/) {
    // Keys count only while the panel is fully open, and any key other than Return or Escape is
    // left unhandled.
    if (!fade_.acceptsInput()) return false;
    if (vk == kVkReturn) {
        Accept();
        return true;
    }
    if (vk == kVkEscape) {
        Cancel();
        return true;
    }
    return false;
}

}  // namespace vosk
