#pragma once
// The scene-memory menu: one full-screen picture with four character buttons, each replaying
// that character's scene in a game scene, and a way back to the extras menu. A scene is unlocked
// once the story has set its system variable ("vosk_H001" .. "vosk_H004") to a number other than
// 0; a locked one is a dark box that cannot be chosen. The replays come back here when they end
// with the game variable "exitFromEvent" at 1.
#include <array>

#include "ui/GUIComponent.h"
#include "ui/MenuScene.h"

namespace vosk {

class Variable;

class SceneReminiscences : public MenuScene {
  public:
    // The choice: 1 to 4 a character's replay, 5 Return.
    enum Choice : i32 { kNone = 0, kReturn = 5 };
    static constexpr i32 kCharacters = 4;

    // On the process's own services.
    SceneReminiscences();
    explicit SceneReminiscences(MenuSceneEnvironment env);
    ~SceneReminiscences() override;

    void OnButton(const std::string& name) override;
    // Back to the extras menu while nothing is pending; the click is always taken.
    bool OnRightClick() override;
    // False when the picture could not be loaded: the program ends, after telling the player.
    bool Update() override;
    const char* GetTypeName() const override { return "SceneReminiscences"; }

    i32 GetChosen() const { return chosen_; }
    bool IsUnlocked(i32 character) const { return unlocked_[static_cast<size_t>(character)]; }
    // 0..3 the characters, 4 Return.
    GUIComponent& Button(i32 index) { return buttons_[static_cast<size_t>(index)]; }
    // The replay script of a character (0..3).
    static const char* ReplayScript(i32 character);
    // Whether the story has unlocked the character's (0..3) scene in the system variables.
    static bool IsUnlockedIn(const Variable& system, i32 character);
    // Whether every scene is unlocked: only then does the menu have all it promises.
    static bool AllUnlockedIn(const Variable& system);

  private:
    void Build();

    std::array<bool, kCharacters> unlocked_{};
    std::array<ImageSurface, 5> images_;
    std::array<GUIComponent, 5> buttons_;
    i32 chosen_ = kNone;
};

}  // namespace vosk
