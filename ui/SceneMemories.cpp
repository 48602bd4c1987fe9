#include "ui/SceneMemories.h"

#include "core/Variable.h"
#include "graphics/pictures/AlphaBlit.h"
#include "ui/SceneReminiscences.h"

namespace vosk {
namespace {

struct ButtonSpec {
    const char* name;
    Rect area;  // screen coordinates, right and bottom exclusive
};

// In the order of SceneMemories::Choice.
constexpr std::array<ButtonSpec, 5> kButtons = {{
    {"Snaps", {640, 84, 1024, 162}},
    {"Movie", {640, 162, 1024, 242}},
    {"Music", {640, 242, 1024, 322}},
    {"Scene", {640, 322, 1024, 400}},
    {"Return", {804, 562, 988, 628}},
}};

// Laid over a locked entry's label so that it reads as greyed.
constexpr u32 kVeilColour = 0x321814;  // COLORREF: a dark blue
constexpr u32 kVeilAlpha = 170;

void VeilEntry(ImageSurface& picture, const Rect& area) {
    ImageSurface veil;
    if (!veil.Create(area.right - area.left, area.bottom - area.top, 32)) return;
    veil.Fill(nullptr, kVeilColour, kVeilAlpha);
    const Point at{area.left, area.top};
    AlphaBlitKeepAlpha(&picture, &veil, nullptr, &at);
}

}  // namespace

SceneMemories::SceneMemories() : SceneMemories(ProcessMenuEnvironment()) {}

SceneMemories::SceneMemories(MenuSceneEnvironment env) : MenuScene(std::move(env)) {
    Build();
}

SceneMemories::~SceneMemories() {
    for (GUIComponent& button : buttons_) Gui().Remove(&button);
}

void SceneMemories::Build() {
    QuietTheStage();
    SetOverlayPriority(kOverlayLayerPriority);
    SetHoverAtOpen(true);

    ImageSurface hover;
    if (!BuildPictures("memories.png", "memoriesOver.png", hover)) return;
    for (size_t i = 0; i < kButtons.size(); ++i)
        AddButton(buttons_[i], images_[i], kButtons[i].name, kButtons[i].area, hover);
    // The scene-memory menu opens from here once the story has unlocked every scene in it;
    // until then it is reached only through the opening's choice, and the entry is greyed.
    const Variable* variables =
        Env().systemVariables ? Env().systemVariables : &GetSystemVariables();
    const bool scenes = SceneReminiscences::AllUnlockedIn(*variables);
    Button(kScene).SetEnabled(scenes);
    if (!scenes) VeilEntry(EditablePicture(), kButtons[kScene - 1].area);
    chosen_ = kNone;
    SetFadeChannel(-1);
    FinishBuild();
}

void SceneMemories::OnButton(const std::string& name) {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (name == kButtons[i].name) {
            chosen_ = static_cast<i32>(i) + 1;
            return;
        }
    }
}

bool SceneMemories::OnRightClick() {
    RequestScene(MenuTarget::Title);
    return true;
}

bool SceneMemories::Update() {
    if (!IsReady()) return LeaveUnbuilt(false);
    switch (chosen_) {
        case kSnaps:
            RequestScene(MenuTarget::Gallery);
            break;
        case kMovie:
            RequestGame(kMovieScript);
            break;
        case kMusic:
            RequestScene(MenuTarget::Music);
            break;
        case kScene:
            RequestScene(MenuTarget::Reminiscences);
            break;
        case kReturn:
            RequestScene(MenuTarget::Title);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace vosk
