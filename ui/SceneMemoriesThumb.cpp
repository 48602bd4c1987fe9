/*
 * Builds one page of the picture gallery: the picture list for list 0 or 1 is split into groups by
 * their head pictures, and each page shows up to kSlots groups in a grid five slots wide. A group
 * whose head is in the seen set gets a dimmed thumbnail and a button, while an unseen group gets a
 * dark box and a disabled button. OnButton only records a choice in chosen_, and Update turns it
 * into the next scene: a fresh SceneMemoriesThumb for another page, the extras menu, or a
 * SceneCGView on the chosen group. The whole page is composed once, in the constructor.
 */
#include "ui/SceneMemoriesThumb.h"

#include <algorithm>
#include <charconv>

#include "core/NameSet.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "ui/PictureLists.h"
#include "ui/SceneCGView.h"

namespace vosk {
namespace {

// The box is drawn at each slot's corner, and the thumbnail covers its top-left 128 by 80.
constexpr i32 kBoxWidth = 140, kBoxHeight = 90;
constexpr i32 kThumbWidth = 128, kThumbHeight = 80;
constexpr u32 kLockedColour = 0x202020;  // COLORREF
constexpr u32 kGreen = 0x00FF00;
constexpr u32 kWhite = 0xFFFFFF;
constexpr Point kPageNumberAt{491, 575};

struct PageButtonSpec {
    const char* name;
    Rect area;
};

// In the order of the choices kMode .. kReturn.
constexpr std::array<PageButtonSpec, 4> kPageButtons = {{
    {"Mode", {96, 570, 448, 612}},
    {"Back", {600, 570, 720, 612}},
    {"Next", {720, 570, 844, 612}},
    {"Return", {844, 570, 946, 612}},
}};

// Any list other than 0 uses the digit "1".
std::string ListDigit(i32 list) {
    return list == 0 ? "0" : "1";
}

// On failure the surface is released; AddSlot checks the box with IsReady before drawing it.
bool LoadSysPicture(ImageSurface& surface, int slot, const std::string& name) {
    if (LoadPictureFromArchive(&surface, slot, name, true)) return true;
    surface.Release();
    return false;
}

}  // namespace

// Five columns, 176 apart: slot 7 is column 2, so x = 96 + 2*176 = 448.
i32 SceneMemoriesThumb::SlotX(i32 slot) {
    return 96 + (slot % 5) * 176;
}

// Rows are 112 apart: slot 7 is row 1, so y = 32 + 112 = 144.
i32 SceneMemoriesThumb::SlotY(i32 slot) {
    return 32 + (slot / 5) * 112;
}

SceneMemoriesThumb::SceneMemoriesThumb(MenuSceneEnvironment env, GalleryServices services, i32 list,
                                       i32 page)
    : MenuScene(std::move(env)), services_(std::move(services)), list_(list), page_(page) {
    Build();
}

SceneMemoriesThumb::~SceneMemoriesThumb() {
    for (GUIComponent& button : slotButtons_) Gui().Remove(&button);
    for (GUIComponent& button : pageButtons_) Gui().Remove(&button);
}

void SceneMemoriesThumb::Build() {
    ApplySeenPictureAliases(services_.Seen());
    QuietTheStage();
    // Any other list leaves names_ empty, which gives zero pages.
    if (list_ == 0 || list_ == 1)
        names_ = LoadPictureList(GetPictureArchiveReader(Env().pictureSlot), list_);
    heads_ = PictureGroupHeads(names_);
    // Rounds up, so a partly filled last page still counts as a page.
    pageCount_ = static_cast<i32>((heads_.size() + kSlots - 1) / kSlots);
    // The order matters: with zero pages page_ first becomes -1, and the next line then makes it
    // 0.
    if (page_ >= pageCount_) page_ = pageCount_ - 1;
    if (page_ < 0) page_ = 0;

    const std::string base = "cgmode" + ListDigit(list_);
    ImageSurface& page = EditablePicture();
    // A missing page picture is replaced by a white screen-size surface, so the page is still
    // built.
    if (!LoadSysPicture(page, Env().pictureSlot, base + ".png")) {
        (void)page.Create(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
        page.Fill(nullptr, kWhite, 255);
    }
    ImageSurface box;
    LoadSysPicture(box, Env().pictureSlot, base + "box.png");
    ListLayers();
    ComposePage(box);
    ImageSurface menu;
    if (LoadSysPicture(menu, Env().pictureSlot, base + "menu.png")) {
        // The menu picture is placed in the page's bottom-right corner.
        const Point at{page.GetWidth() - menu.GetWidth(), page.GetHeight() - menu.GetHeight()};
        AlphaBlit(&page, &menu, nullptr, &at);
    }
    AddPageButtons(box);
    SetHoverAtOpen(true);
    chosen_ = kNone;
    SetFadeChannel(-1);
    FinishBuild();
}

i32 SceneMemoriesThumb::SlotGroupIndex(i32 slot) const {
    if (slot < 0 || slot >= kSlots) return -1;
    // Computed in 64 bits so that a large page_ cannot overflow; the result is -1 past the last
    // group, as on a partly filled last page.
    const i64 index = static_cast<i64>(page_) * kSlots + slot;
    return index < static_cast<i64>(heads_.size()) ? static_cast<i32>(index) : -1;
}

void SceneMemoriesThumb::ComposePage(const ImageSurface& box) {
    // Groups fill slots in order, so the loop stops at the first empty slot and the remaining
    // slots stay bare.
    for (i32 slot = 0; slot < kSlots && SlotGroupIndex(slot) >= 0; ++slot) AddSlot(slot, box);
    ImageSurface number;
    char name[32];
    // The page number is one-based and two digits wide: list 0 with page_ 2 gives "cgpage003.png".
    std::snprintf(name, sizeof name, "cgpage%c%02d.png", ListDigit(list_)[0], page_ + 1);
    if (LoadSysPicture(number, Env().pictureSlot, name))
        Blit(&EditablePicture(), &number, nullptr, kPageNumberAt.x, kPageNumberAt.y);
}

void SceneMemoriesThumb::AddSlot(i32 slot, const ImageSurface& box) {
    ImageSurface& page = EditablePicture();
    const i32 x = SlotX(slot), y = SlotY(slot);
    const Rect boxArea{x, y, x + kBoxWidth, y + kBoxHeight};
    if (box.IsReady()) Blit(&page, &box, &boxArea, x, y);
    const std::string head =
        PictureGroupHeadName(names_[heads_[static_cast<size_t>(SlotGroupIndex(slot))]]);
    GUIComponent& button = SlotButton(slot);
    // A locked slot is not marked in unlocked_, so UnlockedSlots leaves it out.
    if (!services_.Seen().Contains(head)) {
        const Rect locked{x, y, x + kThumbWidth, y + kThumbHeight};
        page.FillRect(&locked, kLockedColour, 255);
        button.SetEnabled(false);
        return;
    }
    unlocked_[static_cast<size_t>(slot)] = true;
    ImageSurface thumbnail;
    // A missing thumbnail becomes a green, partly transparent placeholder, so the slot still
    // works.
    if (!LoadSysPicture(thumbnail, Env().pictureSlot, "cgthumb\\" + head)) {
        (void)thumbnail.Create(kThumbWidth, kThumbHeight, 32);
        thumbnail.Fill(nullptr, kGreen, 100);
    }
    // The button gets this full-brightness copy, held in a member, while the page itself shows the
    // thumbnail at half brightness.
    ImageSurface& lit = thumbnails_[static_cast<size_t>(slot)];
    (void)lit.Create(kThumbWidth, kThumbHeight, 32);
    (void)lit.CopyFrom(&thumbnail);
    // The name "!" plus the slot number is parsed back by OnButton.
    BindButton(button, &lit, "!" + std::to_string(slot), boxArea);
    HalveBrightness(&thumbnail);
    Blit(&page, &thumbnail, nullptr, x, y);
}

void SceneMemoriesThumb::AddPageButtons(const ImageSurface& box) {
    for (size_t i = 0; i < kPageButtons.size(); ++i) {
        const PageButtonSpec& button = kPageButtons[i];
        // Only Mode gets an image of its own; the other page buttons are bound with none.
        if (i == 0)
            AddButton(pageButtons_[i], modeImage_, button.name, button.area, box);
        else
            BindButton(pageButtons_[i], nullptr, button.name, button.area);
    }
    // Only the first list is reached from the extras menu: the list switch stays off.
    PageButton(kMode).SetEnabled(false);
    // With a single page, Back and Next are disabled.
    PageButton(kBack).SetEnabled(pageCount_ >= 2);
    PageButton(kNext).SetEnabled(pageCount_ >= 2);
}

std::vector<i32> SceneMemoriesThumb::UnlockedSlots() const {
    std::vector<i32> slots;
    for (i32 slot = 0; slot < kSlots; ++slot)
        if (unlocked_[static_cast<size_t>(slot)]) slots.push_back(slot);
    return slots;
}

std::vector<std::string> SceneMemoriesThumb::SlotGroup(i32 slot) const {
    const i32 group = SlotGroupIndex(slot);
    if (group < 0) return {};
    return PictureGroup(names_, heads_[static_cast<size_t>(group)]);
}

void SceneMemoriesThumb::OnButton(const std::string& name) {
    for (size_t i = 0; i < kPageButtons.size(); ++i) {
        if (name == kPageButtons[i].name) {
            chosen_ = static_cast<i32>(i) + 1;
            return;
        }
    }
    // A name such as "!7" selects kFirstSlot + 7; malformed or out-of-range names are ignored.
    if (name.size() < 2 || name[0] != '!') return;
    i32 slot = -1;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), slot);
    if (error == std::errc() && slot >= 0 && slot < kSlots) chosen_ = kFirstSlot + slot;
}

bool SceneMemoriesThumb::OnRightClick() {
    RequestScene(MenuTarget::Memories);
    return true;
}

bool SceneMemoriesThumb::RequestPage(i32 list, i32 page) {
    // The new page is built with the same environment and services and replaces this scene.
    return RequestMadeScene([this, list, page] {
        return std::make_unique<SceneMemoriesThumb>(Env(), services_, list, page);
    });
}

bool SceneMemoriesThumb::Update() {
    if (!IsReady()) return LeaveUnbuilt(true);
    // last is never negative, even with zero pages.
    const i32 last = std::max(pageCount_ - 1, 0);
    switch (chosen_) {
        case kNone:
            break;
        case kMode:
            RequestPage(list_ == 0 ? 1 : 0, 0);
            break;
        case kBack:
            // Paging wraps around: Back on the first page goes to the last page, and Next on the
            // last page goes to the first.
            RequestPage(list_, page_ > 0 ? page_ - 1 : last);
            break;
        case kNext:
            RequestPage(list_, page_ < last ? page_ + 1 : 0);
            break;
        case kReturn:
            RequestScene(MenuTarget::Memories);
            break;
        default: {
            std::vector<std::string> group = SlotGroup(chosen_ - kFirstSlot);
            // A slot without a group leaves the choice unanswered.
            if (group.empty()) break;
            // The viewer gets the group's names together with list_ and page_, so it can build
            // this page again when it ends.
            RequestMadeScene([&] {
                return std::make_unique<SceneCGView>(Env(), services_, list_, page_,
                                                     std::move(group));
            });
            break;
        }
    }
    return true;
}

}  // namespace vosk
