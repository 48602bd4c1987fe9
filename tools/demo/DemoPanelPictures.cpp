#include "tools/demo/DemoPanelPictures.h"

#include <array>
#include <cstdio>

#include "tools/demo/DemoCanvas.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
// The window of modes 1 and 10: in mode 10 it stands at (17, 412), so it fills the screen to the
// bottom; its text goes to (13, 44)-(675, 174), its buttons to x 683-758.
constexpr i32 kWindowHeight = 228;
constexpr i32 kWindowWidth = 790;
// Above it the single-window mode writes the speaker's name; mode 10 lays the plate over it.
constexpr i32 kWindowTop = 16;
constexpr i32 kPlateWidth = 96;
constexpr i32 kPlateHeight = 32;
constexpr i32 kButtonWidth = 75;
constexpr i32 kButtonHeight = 26;
constexpr i32 kPauseSide = 20;
constexpr i32 kPauseFrames = 8;
constexpr i32 kIconSide = 22;

const Colour kInk{244, 240, 228, 255};

// Mode 10 repaints the window in one colour and halves its alpha: only the shape counts. The
// body is a little less opaque than its edge, so that the edge shows.
std::vector<u8> MessageWindow() {
    DemoCanvas canvas(kWidth, kWindowHeight);
    canvas.FillRect(0, kWindowTop, kWindowWidth, kWindowHeight - 14, {40, 40, 60, 255});
    canvas.FillRect(2, kWindowTop + 2, kWindowWidth - 2, kWindowHeight - 16, {40, 40, 60, 210});
    return canvas.EncodePng();
}

// A full-screen page with a frame around where the text goes.
std::vector<u8> PagePanel(i32 left, i32 right) {
    DemoCanvas canvas(kWidth, kHeight, {6, 8, 20, 170});
    const Colour edge{200, 200, 220, 120};
    canvas.FillRect(left - 12, 20, right + 12, 22, edge);
    canvas.FillRect(left - 12, 618, right + 12, 620, edge);
    return canvas.EncodePng();
}

std::vector<u8> Strip(u8 alpha) {
    return DemoCanvas(kWidth, 75, {0, 0, 0, alpha}).EncodePng();
}

// Square frames side by side: a triangle that bobs down and up again.
std::vector<u8> PauseMark() {
    DemoCanvas canvas(kPauseSide * kPauseFrames, kPauseSide);
    constexpr std::array<i32, kPauseFrames> kDrop = {0, 1, 2, 3, 4, 3, 2, 1};
    for (i32 f = 0; f < kPauseFrames; ++f) {
        const i32 x0 = f * kPauseSide + 4;
        const i32 y0 = 4 + kDrop[f];
        for (i32 row = 0; row < 10; ++row) {
            const i32 half = (10 - row) * 6 / 10;
            canvas.FillRect(x0 + 6 - half, y0 + row, x0 + 6 + half, y0 + row + 1, kInk);
        }
    }
    return canvas.EncodePng();
}

// The next-page mark: a page whose corner folds in and out.
std::vector<u8> NextPageMark() {
    DemoCanvas canvas(kPauseSide * kPauseFrames, kPauseSide);
    constexpr std::array<i32, kPauseFrames> kFold = {2, 3, 4, 5, 6, 5, 4, 3};
    for (i32 f = 0; f < kPauseFrames; ++f) {
        const i32 x0 = f * kPauseSide + 4;
        canvas.FillRect(x0, 3, x0 + 12, 17, kInk);
        for (i32 i = 0; i < kFold[f]; ++i)
            canvas.FillRect(x0 + 12 - kFold[f] + i, 3, x0 + 12, 4 + i, {0, 0, 0, 0});
        canvas.FillRect(x0 + 2, 7, x0 + 10, 8, {90, 90, 110, 255});
        canvas.FillRect(x0 + 2, 11, x0 + 10, 12, {90, 90, 110, 255});
    }
    return canvas.EncodePng();
}

// Icon glyphs "#0", "#1", "#2": a heart, a star and a note; only the alpha is used.
std::vector<u8> IconGlyphs() {
    DemoCanvas canvas(kIconSide * 3, kIconSide);
    canvas.FillCircle(7, 8, 5, kInk);
    canvas.FillCircle(15, 8, 5, kInk);
    for (i32 row = 0; row < 9; ++row) canvas.FillRect(3 + row, 10 + row, 19 - row, 11 + row, kInk);
    const i32 star = kIconSide;
    canvas.FillCircle(star + 11, 12, 4, kInk);
    for (i32 row = 0; row < 8; ++row) {
        canvas.FillRect(star + 11 - row / 3, 2 + row, star + 12 + row / 3, 3 + row, kInk);
        canvas.FillRect(star + 2 + row, 9 + row / 3, star + 20 - row, 10 + row / 3, kInk);
    }
    const i32 note = kIconSide * 2;
    canvas.FillCircle(note + 8, 16, 4, kInk);
    canvas.FillRect(note + 11, 3, note + 13, 16, kInk);
    canvas.FillRect(note + 11, 3, note + 18, 6, kInk);
    return canvas.EncodePng();
}

std::vector<u8> Button(const std::string& label, bool hover) {
    DemoCanvas canvas(kButtonWidth, kButtonHeight);
    const Colour body = hover ? Colour{120, 100, 60, 235} : Colour{30, 32, 52, 200};
    canvas.FillRect(0, 0, kButtonWidth, kButtonHeight, {200, 200, 220, hover ? u8(255) : u8(150)});
    canvas.FillRect(1, 1, kButtonWidth - 1, kButtonHeight - 1, body);
    const i32 x = (kButtonWidth - DemoCanvas::TextWidth(label, 2)) / 2;
    const i32 y = (kButtonHeight - DemoCanvas::TextHeight(2)) / 2;
    canvas.Text(x, y, label, 2, hover ? Colour{255, 230, 160, 255} : kInk);
    return canvas.EncodePng();
}

// btn00 load, btn01 save, btn02 backlog, btn03 skip play, btn04 settings, btn05 auto play (the
// fourth button's look while the play-mode setting picks auto play).
constexpr std::array<const char*, 6> kButtonLabels = {"LOAD", "SAVE",  "LOG",
                                                      "SKIP", "SETUP", "AUTO"};

std::string Numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

void AddPanelPictures(ArchiveContents& sys) {
    sys["msgPanel.png"] = MessageWindow();
    sys["fullPanel.png"] = PagePanel((kWidth - 858) / 2, (kWidth + 858) / 2);
    sys["fullPanel2.png"] = PagePanel((kWidth - 748) / 2, (kWidth + 748) / 2);
    sys["BLACK1024x75.png"] = Strip(255);
    sys["TRANS1024x75.png"] = Strip(110);
    sys["pauseAnime.png"] = PauseMark();
    sys["pauseAnimeNextPage.png"] = NextPageMark();
    sys["gaiji.png"] = IconGlyphs();
    for (int n = 0; n < static_cast<int>(kButtonLabels.size()); ++n) {
        sys[Numbered("btn%02d.png", n)] = Button(kButtonLabels[n], false);
        sys[Numbered("btn%02ds.png", n)] = Button(kButtonLabels[n], true);
    }
}

std::vector<std::string> SpeakerNames(const std::vector<u8>& namesFile) {
    std::vector<std::string> names;
    std::string line;
    bool header = true;
    for (u8 c : namesFile) {
        if (c == 0) break;
        if (c != '\r') {
            if (c >= 0x20) line += static_cast<char>(c);
            continue;
        }
        if (!header) names.push_back(line);
        header = false;
        line.clear();
    }
    return names;
}

void AddNamePlates(ArchiveContents& sys) {
    const auto it = sys.find("names.txt");
    if (it == sys.end()) return;
    const std::vector<std::string> names = SpeakerNames(it->second);
    if (names.empty()) return;
    DemoCanvas canvas(kPlateWidth, kPlateHeight * static_cast<i32>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const i32 top = static_cast<i32>(i) * kPlateHeight;
        canvas.FillRect(2, top + 3, kPlateWidth - 2, top + kPlateHeight - 3, {150, 90, 60, 235});
        canvas.FillRect(2, top + kPlateHeight - 5, kPlateWidth - 2, top + kPlateHeight - 3,
                        {250, 200, 130, 255});
        // The pattern font has capitals only; a long name is cut at the plate's edge.
        const i32 width = DemoCanvas::TextWidth(names[i], 2);
        const i32 x = width < kPlateWidth - 8 ? (kPlateWidth - width) / 2 : 4;
        canvas.Text(x, top + (kPlateHeight - DemoCanvas::TextHeight(2)) / 2 - 1, names[i], 2, kInk);
    }
    sys["charnames.png"] = canvas.EncodePng();
}

}  // namespace vosk::demo
