#pragma once
// The title screen, the first scene of the run: one full-screen picture with six buttons down
// its right edge. The picture depends on how far the player has come (system variables
// "vosk_B006" and "vosk_D001"); a chosen button hands over to the next scene, or, for "Exit",
// ends the program. The title itself starts no music: it fades out whatever still plays.
#include <array>

#include "ui/GUIComponent.h"
#include "ui/MenuScene.h"
#include "ui/ToolTipControl.h"

namespace vosk {

class SceneMainMenu : public MenuScene {
  public:
    // The chosen button; the buttons are listed in this order, from the top of the screen.
    enum Choice : i32 {
        kNone = 0,
        kNewGame = 1,
        kLoadGame = 2,
        kSystem = 3,
        kMemories = 4,
        kLumbra = 5,
        kExit = 6,
    };
    static constexpr const char* kStartScript = "test.sc";
    // The entries' tips wrap into a few short lines beside them rather than one across the
    // picture.
    static constexpr i32 kTipWidth = 360;

    // On the process's own services.
    SceneMainMenu();
    explicit SceneMainMenu(MenuSceneEnvironment env);
    // Takes the buttons out of the widget manager before the layers go.
    ~SceneMainMenu() override;

    void OnButton(const std::string& name) override;
    // The widgets, then the entries' tips.
    void OnMouse(int x, int y, int state, int move) override;
    // The tips go with the closing fade.
    bool Finish() override;
    // False while the scene could not be built, and once "Exit" was chosen.
    bool Update() override;
    const char* GetTypeName() const override { return "SceneMainMenu"; }

    i32 GetChosen() const { return chosen_; }
    // The picture's digit: 0, 1 or 2.
    int GetPictureDigit() const { return digit_; }
    GUIComponent& Button(Choice choice) { return buttons_[ButtonIndex(choice)]; }
    // The tip of an entry (kNewGame to kExit): before the story has been played to its end, the
    // extras' entries say when they open; after it, what they lead to.
    static const char* EntryTip(Choice choice, bool storyEnded = false);
    // Each entry's tip, under its Choice as tool id.
    const ToolTipControl& Tips() const { return tips_; }

  private:
    static size_t ButtonIndex(Choice choice);
    void Build();

    std::array<ImageSurface, 6> images_;
    std::array<GUIComponent, 6> buttons_;
    ToolTipControl tips_;
    i32 chosen_ = kNone;
    int digit_ = 0;
};

}  // namespace vosk
