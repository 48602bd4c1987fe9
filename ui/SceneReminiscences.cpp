/*
 * Runs the scene-memory menu. Build reads each character's unlock flag, paints locked buttons dark
 * on both the picture and its hover copy, and disables them. OnButton records the choice as
 * 1-based, and Update turns it into a replay game or a return to the extras menu.
 */
#include "ui/SceneReminiscences.h"

#include "core/Variable.h"

namespace vosk {
namespace {

struct ButtonSpec {
    const char* name;
    Rect area;           // screen coordinates, right and bottom exclusive
    const char* unlock;  // the system variable; null: always enabled
    const char* script;  // the replay; null: back to the extras menu
};

// In the order of the choices 1 to 5.
constexpr std::array<ButtonSpec, 5> kButtons = {{
    {"Tavel", {576, 160, 704, 240}, "vosk_H001", "memH001.sc"},
    {"Yrsa", {800, 160, 928, 240}, "vosk_H002", "memH002.sc"},
    {"Quessara", {576, 336, 704, 416}, "vosk_H003", "memH003.sc"},
    {"Suvi", {800, 336, 928, 416}, "vosk_H004", "memH004.sc"},
    {"Return", {804, 562, 988, 628}, nullptr, nullptr},
}};

constexpr u32 kLockedColour = 0x202020;  // COLORREF

}  // namespace

SceneReminiscences::SceneReminiscences() : SceneReminiscences(ProcessMenuEnvironment()) {}

SceneReminiscences::SceneReminiscences(MenuSceneEnvironment env) : MenuScene(std::move(env)) {
    Build();
}

SceneReminiscences::~SceneReminiscences() {
    for (GUIComponent& button : buttons_) Gui().Remove(&button);
}

const char* SceneReminiscences::ReplayScript(i32 character) {
    return character >= 0 && character < kCharacters
               ? kButtons[static_cast<size_t>(character)].script
               : "";
}

// value starts at 0, so the scene counts as unlocked only when a nonzero value is read.
bool SceneReminiscences::IsUnlockedIn(const Variable& system, i32 character) {
    if (character < 0 || character >= kCharacters) return false;
    i32 value = 0;
    system.GetInt(kButtons[static_cast<size_t>(character)].unlock, value);
    return value != 0;
}

bool SceneReminiscences::AllUnlockedIn(const Variable& system) {
    for (i32 i = 0; i < kCharacters; ++i)
        if (!IsUnlockedIn(system, i)) return false;
    return true;
}

void SceneReminiscences::Build() {
    QuietTheStage();
    // An environment's own variables are used in place of the process's when given.
    const Variable* variables =
        Env().systemVariables ? Env().systemVariables : &GetSystemVariables();
    for (size_t i = 0; i < unlocked_.size(); ++i)
        unlocked_[i] = IsUnlockedIn(*variables, static_cast<i32>(i));
    SetHoverAtOpen(true);

    ImageSurface hover;
    // On failure no buttons are added, and Update later leaves through LeaveUnbuilt.
    if (!BuildPictures("memscene.png", "memsceneOver.png", hover)) return;
    for (size_t i = 0; i < unlocked_.size(); ++i) {
        if (unlocked_[i]) continue;
        const Rect& area = kButtons[i].area;
        EditablePicture().FillRect(&area, kLockedColour, 255);
        // The hover copy is darkened too, so hovering over a locked box shows nothing of it.
        hover.FillRect(&area, kLockedColour, 255);
    }
    for (size_t i = 0; i < kButtons.size(); ++i)
        AddButton(buttons_[i], images_[i], kButtons[i].name, kButtons[i].area, hover);
    // Only the four character buttons are touched, so Return stays enabled.
    for (size_t i = 0; i < unlocked_.size(); ++i) buttons_[i].SetEnabled(unlocked_[i]);
    chosen_ = kNone;
    SetFadeChannel(-1);
    FinishBuild();
}

void SceneReminiscences::OnButton(const std::string& name) {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (name == kButtons[i].name) {
            // Button index plus one: "Return" at index 4 becomes 5, kReturn.
            chosen_ = static_cast<i32>(i) + 1;
            return;
        }
    }
}

bool SceneReminiscences::OnRightClick() {
    RequestScene(MenuTarget::Memories);
    return true;
}

bool SceneReminiscences::Update() {
    if (!IsReady()) return LeaveUnbuilt(false);
    if (chosen_ >= 1 && chosen_ <= kCharacters)
        RequestGame(ReplayScript(chosen_ - 1));
    else if (chosen_ == kReturn)
        RequestScene(MenuTarget::Memories);
    return true;
}

}  // namespace vosk
