#pragma once
// The in-game button menu in the screen's lower right corner: hidden while the story runs, it
// grows out of the corner when the pointer reaches it while the engine waits for a click, its
// buttons glow under the pointer, and a click runs one of five commands (0 skip or auto play,
// 1 quick save, 2 configuration, 3 load, 4 save). It shrinks back as soon as the pointer leaves
// its area or a command has run.
#include <array>
#include <memory>
#include <string>

#include "core/Types.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "sound/CSoundClip.h"
#include "ui/CGameMenuItem.h"
#include "ui/GameMenuEnvironment.h"

namespace vosk {

class CLayerManager;

class CGameMenu {
  public:
    enum State : i32 { kOpen = 0, kOpening = 1, kClosing = 2, kCloseRequested = 3, kHidden = 4 };
    enum Command : i32 { kPlayMode = 0, kQuickSave = 1, kConfig = 2, kLoad = 3, kSave = 4 };
    static constexpr i32 kItemCount = 5;
    static constexpr i32 kPriority = 1967000;
    static constexpr i32 kScreenWidth = 1024;
    static constexpr i32 kScreenHeight = 640;
    // A missing background picture is replaced by a plain one of this size.
    static constexpr i32 kFallbackWidth = 172;
    static constexpr i32 kFallbackHeight = 169;

    CGameMenu();
    ~CGameMenu();
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // Loads the pictures and sounds over the environment the engine binds.
    void LoadResources(GameMenuHost* engine, CLayerManager* layers);
    // The same over a hand-made environment; without layers or counter the menu stays unloaded
    // and ignores everything.
    void LoadResources(const GameMenuEnvironment& env);
    void ReleaseAll();
    // Once per frame: grows, shrinks or glows.
    void Update();
    // Pointer moves and button changes; true when the pointer is over a button (a click there is
    // the menu's and must not advance the text).
    bool OnMouse(i32 x, i32 y, bool down);
    // Immediately: hidden at once; otherwise an open or opening menu shrinks away.
    void Hide(bool immediately);
    void HideNow();

    // The engine waits for the player's click: the menu may open.
    void SetEnabled(bool ready) { engineReady_ = ready; }
    bool IsEnabled() const { return engineReady_; }
    bool IsLoaded() const { return loaded_; }
    i32 GetState() const { return state_; }
    bool IsShown() const { return loaded_ && state_ != kHidden; }
    const CGameMenuItem& Item(i32 index) const { return *items_[static_cast<size_t>(index)]; }
    const LayerEntry& MenuLayer() const { return menuLayer_; }
    i32 Width() const { return width_; }
    i32 Height() const { return height_; }
    i32 Opacity() const { return opacity_; }

  private:
    void LoadBackground(ImageSurface& surface, const char* name, u32 fallbackColour);
    [[nodiscard]] bool LoadMenuPicture(ImageSurface& surface, const std::string& name);
    void LoadItem(CGameMenuItem& item, const char* name, i32 x, i32 y);
    void LoadItems();
    void StepOpening(u32 counter);
    void StepClosing(u32 counter);
    void StepGlow(u32 counter);
    void DrawScaled(i32 width, i32 height);
    bool InCorner(i32 x, i32 y) const;
    bool InMenuArea(i32 x, i32 y) const;
    bool PointerOverItems(i32 x, i32 y, bool down, bool& commandRan);
    void StartOpening();
    void StartClosing();
    void PlaySound(CSoundClip& clip);
    void ShowBackgroundLayer(ImageSurface& surface, i32 width, i32 height);

    GameMenuEnvironment env_;
    bool loaded_ = false;
    bool engineReady_ = false;
    CSoundClip cursorSound_;
    CSoundClip clickSound_;
    i32 state_ = kHidden;
    LayerEntry menuLayer_;
    bool menuLayerListed_ = false;
    std::array<CGameMenuItem*, kItemCount> items_{};
    std::array<std::unique_ptr<CGameMenuItem>, kItemCount - 1> ownedItems_;
    CGameMenuItem skipItem_;
    CGameMenuItem autoItem_;
    ImageSurface autoBackground_;
    ImageSurface skipBackground_;
    ImageSurface* background_ = &skipBackground_;
    ImageSurface work_;
    i32 width_ = 0;
    i32 height_ = 0;
    i32 opacity_ = 0;
    bool pressed_ = false;
    i32 pressedIndex_ = 0;
    u32 lastTick_ = 0;
};

}  // namespace vosk
