#include "tools/demo/DemoChars.h"

#include "tools/demo/DemoCanvas.h"
#include "tools/paz/MmvWriter.h"

namespace vosk::demo {
namespace {

constexpr i32 kFigureWidth = 110, kFigureHeight = 200;

// A small figure: body, head, hair, eyes and a mouth of the given shape (0 closed, 1 small
// open, 2 wide open).
DemoCanvas SmallFigure(Colour coat, Colour hair, int mouth) {
    DemoCanvas canvas(kFigureWidth, kFigureHeight);
    const Colour skin{240, 206, 178, 255};
    canvas.FillCircle(55, 200, 52, coat);
    canvas.FillRect(22, 120, 88, 200, coat);
    canvas.FillRect(48, 92, 62, 112, skin);
    canvas.FillCircle(55, 58, 40, hair);
    canvas.FillCircle(55, 72, 32, skin);
    canvas.FillRect(24, 34, 86, 52, hair);
    for (const i32 eye : {44, 66}) canvas.FillCircle(eye, 72, 4, {40, 40, 60, 255});
    const Colour lips{150, 60, 70, 255};
    if (mouth == 0) canvas.FillRect(48, 88, 62, 90, lips);
    if (mouth == 1) canvas.FillCircle(55, 89, 3, lips);
    if (mouth == 2) canvas.FillCircle(55, 89, 6, lips);
    return canvas;
}

std::vector<u8> Gull() {
    DemoCanvas canvas(40, 16);
    const Colour white{245, 245, 250, 255};
    for (i32 i = 0; i < 20; ++i) {
        canvas.FillRect(i, i / 3 + 2, i + 1, i / 3 + 5, white);
        canvas.FillRect(39 - i, i / 3 + 2, 40 - i, i / 3 + 5, white);
    }
    return canvas.EncodePng();
}

// Opacity and alpha are stored with 1 added (0 shows opaque).
constexpr i32 kOpaque = 0, kClear = 1;

MmvTrack GullTrack(u32 start, i32 y, double scaleTo) {
    MmvTrack t;
    t.kind = kMmvImage, t.resource = 0, t.start = start, t.length = 150;
    t.xFrom = -10, t.xTo = 190, t.yFrom = y, t.yTo = y - 14;
    t.opacityFrom = kClear, t.opacityTo = kOpaque;
    t.scaleXTo = t.scaleYTo = scaleTo;
    return t;
}

// Two gulls crossing 240 x 80 pixels of sky while a warm glint pulses below them.
std::vector<u8> GullsFile() {
    MmvFile file;
    file.format = kMmvLayout2;
    file.resources = {"gull.png"};
    MmvTrack glint;
    glint.kind = kMmvBox, glint.start = 0, glint.length = 180;
    glint.xFrom = 20, glint.xTo = 120, glint.yFrom = glint.yTo = 70;
    glint.rightFrom = 30, glint.rightTo = 90, glint.bottomFrom = glint.bottomTo = 4;
    // Orange fading to a paler orange; alpha stored + 1.
    glint.colourFrom = MmvBoxColour(0xFF, 0xB0, 0x40, 0x50);
    glint.colourTo = MmvBoxColour(0xFF, 0xD0, 0x60, 0x01);
    // A track of a kind that shows nothing runs past the others: the last frame, where the
    // picture stops, is empty sky.
    MmvTrack rest;
    rest.kind = 1, rest.start = 0, rest.length = 200;
    file.tracks = {GullTrack(0, 40, 1.0), GullTrack(40, 30, 0.6), glint, rest};
    return paz::WriteMmv(file);
}

}  // namespace

ArchiveContents CharacterPictures() {
    ArchiveContents st;
    st["pim.png"] = SmallFigure({70, 140, 90, 255}, {230, 200, 90, 255}, 0).EncodePng();
    for (int mouth = 0; mouth < 3; ++mouth)
        st["tove000" + std::to_string(mouth + 1) + ".png"] =
            SmallFigure({170, 60, 70, 255}, {50, 40, 40, 255}, mouth).EncodePng();
    st["gulls\\gulls.mmv"] = GullsFile();
    st["gulls\\gull.png"] = Gull();
    return st;
}

void AddCharacterPictures(ArchiveContents& st) {
    st.merge(CharacterPictures());
}

}  // namespace vosk::demo
