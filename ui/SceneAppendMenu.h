#pragma once
// The added edition's menu, reached from the title's "Lumbra": four buttons, one per character,
// each starting that character's episode script in a game scene, a load entry that opens the
// load scene in its added-edition form (which comes back here when nothing is loaded), and a way
// back to the title. A right click goes back to the title too.
#include <array>

#include "ui/GUIComponent.h"
#include "ui/MenuScene.h"

namespace vosk {

class SceneAppendMenu : public MenuScene {
  public:
    // The chosen button; the buttons are listed in this order.
    enum Choice : i32 {
        kNone = 0,
        kTavel = 1,
        kYrsa = 2,
        kQuessara = 3,
        kSuvi = 4,
        kLoad = 5,
        kReturn = 6,
    };

    // On the process's own services.
    SceneAppendMenu();
    explicit SceneAppendMenu(MenuSceneEnvironment env);
    ~SceneAppendMenu() override;

    void OnButton(const std::string& name) override;
    bool OnRightClick() override;
    // Without its picture the menu tells the player once and ends the program.
    bool Update() override;
    const char* GetTypeName() const override { return "SceneAppendMenu"; }

    i32 GetChosen() const { return chosen_; }
    GUIComponent& Button(Choice choice) { return buttons_[static_cast<size_t>(choice - 1)]; }
    // The episode script of a character button; null for the others.
    static const char* EpisodeScript(i32 choice);

  private:
    void Build();

    std::array<ImageSurface, 6> images_;
    std::array<GUIComponent, 6> buttons_;
    i32 chosen_ = kNone;
};

}  // namespace vosk
