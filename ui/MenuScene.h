#pragma once
// What the menu scenes (the title, the extras menu, the picture gallery and the added edition's
// menu) share: one full-screen picture on a layer of priority 50 that fades in when the scene
// machine starts the scene and fades out when it finishes it, a transparent screen-size overlay
// on a layer of priority 70 into which the buttons draw their hover and pressed images (cut from
// the hover picture), a widget manager, and the hand-over to the next scene through the pending
// slot.
//
// Fades read the environment's tick counter: opacity = ticks x 10, full after 26 ticks.
#include <functional>
#include <memory>
#include <string>

#include "core/Rect.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "shell/Scene.h"
#include "ui/GUIManager.h"
#include "ui/MenuSceneEnvironment.h"

namespace vosk {

class GUIComponent;

class MenuScene : public Scene {
  public:
    static constexpr i32 kPicturePriority = 50;
    static constexpr i32 kOverlayPriority = 70;

    explicit MenuScene(MenuSceneEnvironment env);
    // Takes both layers out of the layer manager.
    ~MenuScene() override;

    // The opening fade; true once the picture is fully opaque.
    [[nodiscard]] bool Start() override;
    // The closing fade: the overlay is baked into the picture and hidden, then the picture fades
    // out; true once it is transparent and the fade channel (if any) has ended.
    bool Finish() override;
    // Pointer input goes to the widget manager.
    void OnMouse(int x, int y, int state, int move) override;
    GUIManager* GetGUIManager() override { return &gui_; }

    bool IsReady() const { return ready_; }
    const ImageSurface& Picture() const { return picture_; }
    const ImageSurface& Overlay() const { return overlay_; }
    const LayerEntry& PictureLayer() const { return pictureLayer_; }
    const LayerEntry& OverlayLayer() const { return overlayLayer_; }
    int GetFadeChannel() const { return fadeChannel_; }

  protected:
    // Loads the picture and its hover picture from the interface archive into the scene and the
    // hover surface, lists both layers and makes the scene the handler of its widgets. False
    // (nothing listed) when the picture cannot be loaded; a missing hover picture becomes opaque
    // red, so the buttons still show.
    bool BuildPictures(const std::string& pictureName, const std::string& hoverName,
                       ImageSurface& hover);
    // Lists the picture layer (opacity 0) and the overlay layer over the picture and overlay as
    // they stand and makes the scene the handler of its widgets (BuildPictures ends with it; a
    // scene that keeps a blank picture when its own is missing calls it itself).
    void ListLayers();
    // Cuts the button's rectangle (screen coordinates, right and bottom exclusive) out of the
    // hover picture into `image`, binds the button to the overlay with no normal image and that
    // cut as hover and pressed image, names it and lists it last.
    void AddButton(GUIComponent& button, ImageSurface& image, const std::string& name,
                   const Rect& area, const ImageSurface& hover);
    // Binds the button to the overlay with `image` (may be null) as hover and pressed image and
    // the hit rectangle `area`, names it and lists it last.
    void BindButton(GUIComponent& button, ImageSurface* image, const std::string& name,
                    const Rect& area);
    // Binds the widget manager, draws every button and marks the scene ready.
    void FinishBuild();
    // The Update of a scene whose picture could not be loaded: the player is told once (the
    // string-table text of a file not installed properly), then the title becomes the pending
    // scene when `toTitle` is set; else the program ends with the status of a game not installed
    // whole. The result is Update's: false ends the program.
    bool LeaveUnbuilt(bool toTitle);
    // Stores a new scene for the target as the pending one, when the slot is empty and the
    // target has a scene. True when the slot is (now) filled.
    bool RequestScene(MenuTarget target);
    // The same for a scene the menu makes itself; `make` runs only while the slot is empty.
    bool RequestMadeScene(const std::function<std::unique_ptr<Scene>()>& make);
    // Every sound channel that plays fades out (1 percent every 2 ticks) and the screen effects'
    // layer is hidden: a menu starts on silence and no effect.
    void QuietTheStage();
    // A new game scene on `script`: the script's name is set only while no switch is pending,
    // so that a choice repeated during the closing fade changes nothing.
    bool RequestGame(const std::string& script);
    // At the end of the opening fade, give the widgets the pointer's position so that a button
    // already under it shows hovered (every menu but the title).
    void SetHoverAtOpen(bool hover) { hoverAtOpen_ = hover; }
    void SetFadeChannel(int channel) { fadeChannel_ = channel; }
    // Before BuildPictures: the overlay's priority (the title's is kOverlayPriority).
    void SetOverlayPriority(i32 priority) { overlayPriority_ = priority; }
    // The picture and the overlay, for scenes that draw into them once they are listed.
    ImageSurface& EditablePicture() { return picture_; }
    ImageSurface& EditableOverlay() { return overlay_; }
    LayerEntry* OverlayLayerEntry() { return &overlayLayer_; }

    const MenuSceneEnvironment& Env() const { return env_; }
    CLayerManager& Layers() const { return *layers_; }
    std::atomic<u32>& FadeTicks() const { return *fadeTicks_; }
    GUIManager& Gui() { return gui_; }

  private:
    i32 FadeAlpha() const;
    void SetPictureOpacity(i32 alpha);
    bool FadeSoundDone();

    MenuSceneEnvironment env_;
    CLayerManager* layers_;
    std::atomic<u32>* fadeTicks_;
    bool phaseStart_ = false;
    bool ready_ = false;
    bool hoverAtOpen_ = false;
    bool missingReported_ = false;
    int fadeChannel_ = -1;
    i32 overlayPriority_ = kOverlayPriority;
    ImageSurface picture_;
    ImageSurface overlay_;
    // After the surfaces, so that the layers leave the compositor before the pictures go.
    LayerEntry pictureLayer_;
    LayerEntry overlayLayer_;
    // Before the buttons of derived scenes, which leave it when they are destroyed.
    GUIManager gui_;
};

}  // namespace vosk
