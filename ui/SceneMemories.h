#pragma once
// The extras menu, reached from the title's "Memories": one full-screen picture with the picture
// gallery, the opening movie (played by the replay script "memOp.sc" in a game scene), the music
// room and the scene-memory menu (open once the story has unlocked every scene memory; greyed
// before), and a way back to the title. A right click goes back too.
//
// The music room is reached through MenuTarget::Music: whoever builds that screen registers its
// maker (RegisterMenuTargetMaker); until then the entry leaves the menu where it is.
#include <array>

#include "ui/GUIComponent.h"
#include "ui/MenuScene.h"

namespace vosk {

class SceneMemories : public MenuScene {
  public:
    // The chosen entry; the buttons are listed in this order, from the top of the screen.
    enum Choice : i32 {
        kNone = 0,
        kSnaps = 1,
        kMovie = 2,
        kMusic = 3,
        kScene = 4,
        kReturn = 5,
    };
    static constexpr const char* kMovieScript = "memOp.sc";
    // Drawn over the picture below the title's overlay.
    static constexpr i32 kOverlayLayerPriority = 60;

    // On the process's own services.
    SceneMemories();
    explicit SceneMemories(MenuSceneEnvironment env);
    ~SceneMemories() override;

    void OnButton(const std::string& name) override;
    // Back to the title while nothing is pending; the click is always taken.
    bool OnRightClick() override;
    // False when the picture could not be loaded: the program ends, after telling the player.
    bool Update() override;
    const char* GetTypeName() const override { return "SceneMemories"; }

    i32 GetChosen() const { return chosen_; }
    GUIComponent& Button(Choice choice) { return buttons_[static_cast<size_t>(choice - 1)]; }

  private:
    void Build();

    std::array<ImageSurface, 5> images_;
    std::array<GUIComponent, 5> buttons_;
    i32 chosen_ = kNone;
};

}  // namespace vosk
