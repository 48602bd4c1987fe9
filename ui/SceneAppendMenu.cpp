/*
 * Runs the added edition's menu. Build fades out the sound, hides the effect layer, and creates
 * one button per kButtons entry from two pictures. OnButton records which button was clicked as a
 * Choice. Update turns that choice into a scene request: a character button first stores its
 * episode script as the start script, unless a scene is already pending.
 */
#include "ui/SceneAppendMenu.h"

#include "shell/AppGlobals.h"

namespace vosk {
namespace {

struct ButtonSpec {
    const char* name;
    Rect area;  // right and bottom exclusive
    const char* script;
};

// In the order of SceneAppendMenu::Choice.
constexpr std::array<ButtonSpec, 6> kButtons = {{
    {"Tavel", {512, 45, 1024, 169}, "H001.sc"},
    {"Yrsa", {512, 169, 1024, 297}, "H002.sc"},
    {"Quessara", {512, 297, 1024, 425}, "H003.sc"},
    {"Suvi", {512, 425, 1024, 552}, "H004.sc"},
    {"Load", {736, 576, 848, 608}, nullptr},
    {"Return", {848, 576, 944, 608}, nullptr},
}};

}  // namespace

SceneAppendMenu::SceneAppendMenu() : SceneAppendMenu(ProcessMenuEnvironment()) {}

SceneAppendMenu::SceneAppendMenu(MenuSceneEnvironment env) : MenuScene(std::move(env)) {
    Build();
}

SceneAppendMenu::~SceneAppendMenu() {
    // Each button is removed from the GUI by address before the array holding it is destroyed.
    for (GUIComponent& button : buttons_) Gui().Remove(&button);
}

const char* SceneAppendMenu::EpisodeScript(i32 choice) {
    // kNone and any value outside 1..6 give null. Entries are indexed by choice - 1, and Load and
    // Return hold no script, so they give null too.
    if (choice < kTavel || choice > kReturn) return nullptr;
    return kButtons[static_cast<size_t>(choice - 1)].script;
}

void SceneAppendMenu::Build() {
    // The menu starts on silence and without screen effects, as the title does.
    for (int channel = 0; channel < 10; ++channel) {
        // A channel among 0-9 is faded only when both callbacks are present and it is occupied.
        if (Env().isChannelOccupied && Env().isChannelOccupied(channel) && Env().fadeOutChannel)
            Env().fadeOutChannel(channel, 1, 2);
    }
    if (Env().hideEffectLayer) Env().hideEffectLayer();

    ImageSurface hover;
    // If the pictures cannot be built, no buttons are added.
    if (!BuildPictures("olmenu.png", "olmenuOver.png", hover)) return;
    for (size_t i = 0; i < kButtons.size(); ++i)
        AddButton(buttons_[i], images_[i], kButtons[i].name, kButtons[i].area, hover);
    SetHoverAtOpen(true);
    FinishBuild();
}

void SceneAppendMenu::OnButton(const std::string& name) {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (name == kButtons[i].name) {
            // A button at index i becomes choice i + 1. An unknown name leaves chosen_ unchanged.
            chosen_ = static_cast<i32>(i) + 1;
            return;
        }
    }
}

bool SceneAppendMenu::OnRightClick() {
    RequestScene(MenuTarget::Title);
    return true;
}

bool SceneAppendMenu::Update() {
    if (!IsReady()) return LeaveUnbuilt(false);
    if (const char* script = EpisodeScript(chosen_)) {
        // A scene already pending keeps its own start script, but the game scene is still
        // requested.
        if (!Env().hasPendingScene || !Env().hasPendingScene()) {
            // The environment's start-name slot, when given, is used instead of the application's.
            std::string* start = Env().startScriptName;
            (start ? *start : App().startScriptName) = script;
        }
        RequestScene(MenuTarget::Game);
    } else if (chosen_ == kLoad) {
        RequestScene(MenuTarget::AppendLoad);
    } else if (chosen_ == kReturn) {
        RequestScene(MenuTarget::Title);
    }
    return true;
}

}  // namespace vosk
