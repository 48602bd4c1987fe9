#include "ui/SceneMainMenu.h"

#include "core/Variable.h"
#include "shell/AppGlobals.h"
#include "shell/SystemParameters.h"

namespace vosk {
namespace {

struct ButtonSpec {
    const char* name;
    Rect area;  // screen coordinates, right and bottom exclusive
    const char* tip;
    // Once the story has been played to its end, for an entry whose tip said when it opens: what
    // it leads to. Null: the tip stays.
    const char* openTip = nullptr;
};

// From the top of the right edge down, in the order of SceneMainMenu::Choice.
constexpr std::array<ButtonSpec, 6> kButtons = {{
    {"NewGame", {850, 100, 1024, 128}, "Start the story from its first line."},
    {"LoadGame", {850, 128, 1024, 157}, "Go on from a saved game."},
    {"System", {850, 157, 1024, 186}, "Settings: text speed, font, sound and screen."},
    {"Memories",
     {850, 186, 1024, 214},
     "Extras: the gallery, the scene memories and the music room. They open once the story has "
     "been played to its end.",
     "Extras: the pictures you have seen, the opening, the music room and the scenes to play "
     "again."},
    {"Lumbra",
     {850, 214, 1024, 242},
     "The added edition: four short episodes. It opens once the story has been played to its "
     "end.",
     "The added edition: four short episodes about Tavel, Yrsa, Quessara and Suvi."},
    {"Exit", {850, 242, 1024, 268}, "Leave the game."},
}};

bool IsSet(const Variable* store, const char* name) {
    i32 value = 0;
    if (store) store->GetInt(name, value);
    return value != 0;
}

}  // namespace

SceneMainMenu::SceneMainMenu() : SceneMainMenu(ProcessMenuEnvironment()) {}

SceneMainMenu::SceneMainMenu(MenuSceneEnvironment env) : MenuScene(std::move(env)) {
    Build();
}

SceneMainMenu::~SceneMainMenu() {
    for (GUIComponent& button : buttons_) Gui().Remove(&button);
}

size_t SceneMainMenu::ButtonIndex(Choice choice) {
    return static_cast<size_t>(choice == kNone ? 0 : choice - 1);
}

const char* SceneMainMenu::EntryTip(Choice choice, bool storyEnded) {
    const ButtonSpec& button = kButtons[ButtonIndex(choice)];
    return storyEnded && button.openTip ? button.openTip : button.tip;
}

void SceneMainMenu::Build() {
    const Variable* variables =
        Env().systemVariables ? Env().systemVariables : &GetSystemVariables();
    const bool ending = IsSet(variables, "vosk_D001");
    digit_ = ending ? 2 : IsSet(variables, "vosk_B006") ? 1 : 0;
    if (digit_ == 2 && IsSet(variables, "vosk_H001") && IsSet(variables, "vosk_H002") &&
        IsSet(variables, "vosk_H003") && IsSet(variables, "vosk_H004") && Env().parameters) {
        Env().parameters->SetCls(true);  // not saved here
    }
    const std::string picture = "topmenu" + std::to_string(digit_);

    // The title starts no music of its own; whatever still plays fades away.
    QuietTheStage();
    std::string* startScript = Env().startScriptName;
    (startScript ? *startScript : App().startScriptName) = kStartScript;

    ImageSurface hover;
    if (!BuildPictures(picture + ".png", picture + "over.png", hover)) return;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        AddButton(buttons_[i], images_[i], kButtons[i].name, kButtons[i].area, hover);
    }
    // The added edition opens with the extras, once the story has been played to its end: left
    // disabled for good, its menu could never be reached from here.
    Button(kMemories).SetEnabled(ending);
    Button(kLumbra).SetEnabled(ending);
    tips_.Create(&Layers());
    tips_.SetMaxTipWidth(kTipWidth);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const u32 id = static_cast<u32>(i) + 1;
        tips_.SetTool(id, EntryTip(static_cast<Choice>(id), ending), &kButtons[i].area);
    }
    chosen_ = kNone;
    SetFadeChannel(-1);
    FinishBuild();
}

void SceneMainMenu::OnButton(const std::string& name) {
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (name == kButtons[i].name) {
            chosen_ = static_cast<i32>(i) + 1;
            return;
        }
    }
}

void SceneMainMenu::OnMouse(int x, int y, int state, int move) {
    MenuScene::OnMouse(x, y, state, move);
    tips_.OnPointer(x, y, FadeTicks().load());
    // A press chooses: the tip has said what it had to.
    if (state != 0) tips_.HideTip();
}

bool SceneMainMenu::Finish() {
    tips_.Destroy();
    return MenuScene::Finish();
}

bool SceneMainMenu::Update() {
    if (!IsReady()) return LeaveUnbuilt(false);
    tips_.Update(FadeTicks().load());
    switch (chosen_) {
        case kNone:
            return true;
        case kExit:
            return false;
        case kNewGame:
            RequestGame(kStartScript);
            return true;
        case kLoadGame:
            RequestScene(MenuTarget::Load);
            return true;
        case kSystem:
            RequestScene(MenuTarget::Config);
            return true;
        case kMemories:
            RequestScene(MenuTarget::Memories);
            return true;
        case kLumbra:
            RequestScene(MenuTarget::Append);
            return true;
        default:
            return true;
    }
}

}  // namespace vosk
