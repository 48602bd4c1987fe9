/*
 * Draws the in-game button menu's pictures and the automatic-save notice, each a DemoCanvas
 * encoded as PNG bytes, into a "sys" entry map. AddGameMenuPictures stores two backgrounds that
 * differ only in their corner colour, six labelled buttons and the notice, replacing any entry of
 * the same name already in the map.
 */
#include "tools/demo/DemoMenuPictures.h"

#include "tools/demo/DemoCanvas.h"

namespace vosk::demo {
namespace {

constexpr i32 kBackWidth = 172;
constexpr i32 kBackHeight = 169;

// A quarter disc growing out of the lower right corner, as the menu grows from there.
std::vector<u8> MenuBackground(Colour rim) {
    DemoCanvas canvas(kBackWidth, kBackHeight);
    // Both discs are centred on the canvas's lower-right corner (172, 169), so only a quarter of
    // each lands on the picture: radius 168 nearly reaches the far edges, and radius 60 puts the
    // coloured patch in that corner.
    canvas.FillCircle(kBackWidth, kBackHeight, 168, {20, 28, 48, 215});
    canvas.FillCircle(kBackWidth, kBackHeight, 60, rim);
    return canvas.EncodePng();
}

// A round button with a short label.
std::vector<u8> MenuButton(const std::string& label, Colour fill) {
    DemoCanvas canvas(46, 34);
    canvas.FillRect(1, 1, 45, 33, fill);
    canvas.FillRect(1, 1, 45, 3, {230, 230, 240, 255});
    // Centres the label: a text 30 wide gives x = (46 - 30) / 2 = 8.
    const i32 x = (46 - DemoCanvas::TextWidth(label, 1)) / 2;
    canvas.Text(x, 13, label, 1, {250, 250, 240, 255});
    return canvas.EncodePng();
}

}  // namespace

void AddGameMenuPictures(std::map<std::string, std::vector<u8>>& sys) {
    sys["gameMenuBack.png"] = MenuBackground({90, 120, 190, 230});
    sys["gameMenuBackAuto.png"] = MenuBackground({90, 170, 110, 230});
    const Colour blue{50, 70, 130, 255};
    sys["gameMenuSkip.png"] = MenuButton("SKIP", blue);
    sys["gameMenuAuto.png"] = MenuButton("AUTO", {50, 120, 70, 255});
    sys["gameMenuQSave.png"] = MenuButton("QSAVE", blue);
    sys["gameMenuSystem.png"] = MenuButton("SYS", blue);
    sys["gameMenuLoad.png"] = MenuButton("LOAD", blue);
    sys["gameMenuSave.png"] = MenuButton("SAVE", blue);
    DemoCanvas notice(200, 40, {20, 30, 50, 200});
    notice.Text(12, 12, "AUTO SAVE", 2, {240, 240, 220, 255});
    sys["nmSystemSave.png"] = notice.EncodePng();
}

}  // namespace vosk::demo
