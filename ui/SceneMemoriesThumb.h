#pragma once
// The picture gallery: pages of up to 25 thumbnails, one per group of event pictures of a
// picture list (ui/PictureLists.h). A group whose head the player has seen shows its thumbnail,
// dimmed until the pointer lights it up, and opens the picture viewer on the whole group; an
// unseen group shows a dark locked frame. Every page change builds a new gallery scene.
#include <array>
#include <string>
#include <vector>

#include "ui/GUIComponent.h"
#include "ui/GalleryServices.h"
#include "ui/MenuScene.h"

namespace vosk {

class SceneMemoriesThumb : public MenuScene {
  public:
    static constexpr i32 kSlots = 25;
    enum Choice : i32 { kNone = 0, kMode = 1, kBack = 2, kNext = 3, kReturn = 4, kFirstSlot = 5 };
    // The thumbnail box of slot i: (SlotX(i), SlotY(i)) to 140 x 90 further; the thumbnail
    // itself is 128 x 80.
    static i32 SlotX(i32 slot);
    static i32 SlotY(i32 slot);

    SceneMemoriesThumb(MenuSceneEnvironment env, GalleryServices services, i32 list, i32 page);
    ~SceneMemoriesThumb() override;

    void OnButton(const std::string& name) override;
    // Back to the extras menu while nothing is pending; the click is always taken.
    bool OnRightClick() override;
    bool Update() override;
    const char* GetTypeName() const override { return "SceneMemoriesThumb"; }

    i32 GetList() const { return list_; }
    i32 GetPage() const { return page_; }
    i32 GetPageCount() const { return pageCount_; }
    i32 GetChosen() const { return chosen_; }
    // The slots of this page that show a thumbnail (their groups were seen).
    std::vector<i32> UnlockedSlots() const;
    // The pictures of the group in a slot of this page; empty for an empty slot.
    std::vector<std::string> SlotGroup(i32 slot) const;
    GUIComponent& SlotButton(i32 slot) { return slotButtons_[static_cast<size_t>(slot)]; }
    GUIComponent& PageButton(Choice choice) {
        return pageButtons_[static_cast<size_t>(choice - 1)];
    }

  private:
    void Build();
    void ComposePage(const ImageSurface& box);
    void AddSlot(i32 slot, const ImageSurface& box);
    void AddPageButtons(const ImageSurface& box);
    bool RequestPage(i32 list, i32 page);
    i32 SlotGroupIndex(i32 slot) const;

    GalleryServices services_;
    i32 list_;
    i32 page_;
    i32 pageCount_ = 0;
    i32 chosen_ = kNone;
    std::vector<std::string> names_;
    std::vector<u32> heads_;
    std::array<bool, kSlots> unlocked_{};
    std::array<ImageSurface, kSlots> thumbnails_;
    ImageSurface modeImage_;
    std::array<GUIComponent, kSlots> slotButtons_;
    std::array<GUIComponent, 4> pageButtons_;
};

}  // namespace vosk
