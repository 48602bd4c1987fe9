#include "tools/demo/DemoExtras.h"

#include <array>
#include <cstring>
#include <string>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoCanvas.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
// The menus write their entries in the captions' ink.
constexpr Colour kInk = kCaptionInk;
const Colour kLitInk{255, 222, 140, 255};
const Colour kShadow{0, 0, 0, 150};

struct EventPicture {
    const char* name;
    i32 width;
    Colour sky, ground, light;
    const char* caption;
};

// In gallery order; a name of the list that starts a group is marked with "*" there.
constexpr std::array<EventPicture, 6> kEvents = {{
    {"ev001.png", 1536, {24, 40, 96}, {30, 34, 60}, {255, 214, 150}, "THE LONG QUAY"},
    {"ev001b.png", 1024, {40, 30, 80}, {24, 26, 50}, {255, 180, 120}, "LAMPS ON THE WATER"},
    {"ev002.png", 1024, {70, 130, 200}, {40, 90, 130}, {255, 250, 220}, "THE FERRY AT NOON"},
    {"ev003.png", 1024, {120, 60, 80}, {50, 30, 50}, {255, 160, 140}, "THE LIGHTHOUSE"},
    {"ev003b.png", 1024, {90, 40, 70}, {40, 20, 40}, {255, 140, 120}, "THE LAMP ROOM"},
    {"ev004.png", 1024, {20, 70, 60}, {20, 40, 36}, {200, 255, 220}, "THE MARKET"},
}};
constexpr const char* kPictureList =
    "; The gallery's groups: a name with \"*\" starts one.\n"
    "*ev001.png\nev001b.png\n*ev002.png\n*ev003.png\nev003b.png\n*ev004.png\n";

void Label(DemoCanvas& canvas, i32 x, i32 y, const std::string& text, i32 scale, Colour ink) {
    canvas.Text(x + 2, y + 2, text, scale, kShadow);
    canvas.Text(x, y, text, scale, ink);
}

// An event picture at `scale` (1 full size, smaller for thumbnails): sky, sea, a light and a
// row of houses, with the caption at the top of full-size pictures. A replay lays its
// see-through message window over the lower part, where a caption would show under the text.
DemoCanvas DrawEvent(const EventPicture& event, i32 width, i32 height, bool caption) {
    DemoCanvas canvas(width, height);
    const double s = static_cast<double>(height) / kHeight;
    canvas.VerticalGradient(event.sky, event.ground);
    const i32 horizon = static_cast<i32>(420 * s);
    canvas.Glow(width * 0.7, 200 * s, 260 * s, {event.light.r, event.light.g, event.light.b, 90});
    canvas.FillCircle(width * 0.7, 200 * s, 44 * s, event.light);
    canvas.FillRect(0, horizon, width, height, event.ground);
    for (i32 x = 0, i = 0; x < width; ++i) {
        const i32 w = static_cast<i32>((70 + (i * 37) % 60) * s) + 1;
        const i32 h = static_cast<i32>((90 + (i * 53) % 120) * s) + 1;
        canvas.FillRect(x, horizon - h, x + w - 1, horizon, Mix(event.ground, {0, 0, 0, 255}, 0.3));
        x += w + static_cast<i32>(8 * s);
    }
    if (caption) Label(canvas, 40, 32, event.caption, 4, kCaptionInk);
    return canvas;
}

struct Entry {
    i32 left, top, right, bottom;
    const char* text;
    bool enabled;
};

// The extras menu's entries where its buttons lie. The menu greys SCENES itself until every
// scene memory is unlocked.
constexpr std::array<Entry, 5> kMenuEntries = {{
    {640, 84, 1024, 162, "PICTURES", true},
    {640, 162, 1024, 242, "OPENING", true},
    {640, 242, 1024, 322, "MUSIC", true},
    {640, 322, 1024, 400, "SCENES", true},
    {804, 562, 988, 628, "RETURN", true},
}};

// The scene-memory menu's four characters and its way back.
constexpr std::array<Entry, 5> kSceneEntries = {{
    {576, 160, 704, 240, "TAVEL", true},
    {800, 160, 928, 240, "YRSA", true},
    {576, 336, 704, 416, "QUESSARA", true},
    {800, 336, 928, 416, "SUVI", true},
    {804, 562, 988, 628, "RETURN", true},
}};

template <size_t N>
std::vector<u8> MenuPicture(const char* title, const std::array<Entry, N>& entries, bool boxes,
                            bool hover) {
    DemoCanvas canvas = DrawEvent(kEvents[2], kWidth, kHeight, false);
    canvas.FillRect(0, 0, kWidth, kHeight, {10, 12, 30, 150});
    Label(canvas, 60, 60, title, 8, kInk);
    for (const Entry& e : entries) {
        const bool lit = hover && e.enabled;
        if (boxes) canvas.FillRect(e.left, e.top, e.right, e.bottom, {40, 50, 90, 220});
        if (lit) canvas.FillRect(e.left, e.top, e.right, e.bottom, {255, 240, 200, 70});
        const Colour ink = !e.enabled ? Colour{150, 150, 160, 120} : lit ? kLitInk : kInk;
        const i32 scale = boxes ? 2 : 3;
        const i32 y = (e.top + e.bottom - DemoCanvas::TextHeight(scale)) / 2;
        Label(canvas, e.left + 20, y, e.text, scale, ink);
    }
    return canvas.EncodePng();
}

// The slot frames, 140 x 90 from each slot's corner.
std::vector<u8> GalleryBoxes() {
    DemoCanvas canvas(kWidth, kHeight);
    for (i32 slot = 0; slot < 25; ++slot) {
        const i32 x = 96 + (slot % 5) * 176, y = 32 + (slot / 5) * 112;
        canvas.FillRect(x, y, x + 140, y + 90, {200, 190, 160, 255});
        canvas.FillRect(x + 128, y, x + 140, y + 90, {120, 110, 90, 255});
        canvas.FillRect(x, y + 80, x + 140, y + 90, {120, 110, 90, 255});
    }
    return canvas.EncodePng();
}

// Placed at the page's bottom-right corner: "Back", "Next" and "Return" from x 600.
std::vector<u8> GalleryMenu() {
    DemoCanvas canvas(kWidth - 600, kHeight - 570);
    canvas.FillRect(0, 0, canvas.Width(), 42, {20, 24, 50, 200});
    Label(canvas, 20, 14, "BACK", 2, kInk);
    Label(canvas, 140, 14, "NEXT", 2, kInk);
    Label(canvas, 262, 14, "RETURN", 2, kInk);
    return canvas.EncodePng();
}

std::vector<u8> GalleryBackground() {
    DemoCanvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({30, 34, 60}, {70, 60, 80});
    Label(canvas, 96, 584, "EVENT PICTURES", 2, kInk);
    return canvas.EncodePng();
}

std::vector<u8> PageNumber() {
    // Copied as it stands: opaque, so that the page stays opaque beneath it.
    DemoCanvas canvas(96, 30, {20, 24, 50, 255});
    Label(canvas, 10, 8, "PAGE 1", 2, kInk);
    return canvas.EncodePng();
}

}  // namespace

void AddExtras(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& sys = contents[kArchiveSys];
    sys["memories.png"] = MenuPicture("EXTRAS", kMenuEntries, false, false);
    sys["memoriesOver.png"] = MenuPicture("EXTRAS", kMenuEntries, false, true);
    sys["memscene.png"] = MenuPicture("SCENES", kSceneEntries, true, false);
    sys["memsceneOver.png"] = MenuPicture("SCENES", kSceneEntries, true, true);
    sys["cgmode0.png"] = GalleryBackground();
    sys["cgmode0box.png"] = GalleryBoxes();
    sys["cgmode0menu.png"] = GalleryMenu();
    sys["cgpage001.png"] = PageNumber();
    sys["cgmode0list.txt"] =
        std::vector<u8>(kPictureList, kPictureList + std::strlen(kPictureList));
    for (const EventPicture& event : kEvents) {
        contents[kArchiveBg][event.name] = DrawEvent(event, event.width, kHeight, true).EncodePng();
        sys[std::string("cgthumb\\") + event.name] = DrawEvent(event, 128, 80, false).EncodePng();
    }
}

}  // namespace vosk::demo
