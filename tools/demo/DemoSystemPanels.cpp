/*
 * Draws the save/load and configuration panels' pictures and encodes three test sounds, storing
 * each under its entry name in the caller's map. AddSystemPanels runs the save/load pass and then
 * the configuration pass, and it overwrites any name already in the map. The save/load pass
 * repeats for editions 0 and 1, so each edition-dependent picture gets a name ending in that
 * digit. The shared selection frame and empty-slot picture are stored once. The layout tables fix
 * where slots, marks, sliders and labels fall, and the small pictures are sized to fit them.
 */
#include "tools/demo/DemoSystemPanels.h"

#include <cstdio>

#include "tools/demo/DemoAudio.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoSounds.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
constexpr Colour kInk{235, 232, 220, 255};
constexpr Colour kDim{150, 160, 185, 255};
constexpr Colour kWell{12, 16, 28, 255};
constexpr Colour kGold{240, 200, 90, 255};
// Ten cards, five down each of two columns. A card is 344 wide; the first row is 99 high and the
// others 98, and 344 x 99 is the size of SelectionFrame.
constexpr i32 kSlotTops[] = {48, 154, 260, 366, 472};
constexpr i32 kSlotBottoms[] = {147, 252, 358, 464, 570};
constexpr i32 kColumnLefts[] = {144, 538};
constexpr i32 kColumnRights[] = {488, 882};

// The edition's tint: the added edition's pages are green where the main game's are blue.
Colour Tint(int edition, u8 alpha = 255) {
    // Any nonzero edition takes the green tint.
    return edition ? Colour{30, 70, 50, alpha} : Colour{28, 40, 78, alpha};
}

// Draws a border `width` pixels thick inside the rectangle. The side bars skip the rows the top
// and bottom bars cover, so no pixel is painted twice and a translucent colour stays even.
void Outline(DemoCanvas& canvas, i32 x0, i32 y0, i32 x1, i32 y1, i32 width, Colour c) {
    canvas.FillRect(x0, y0, x1, y0 + width, c);
    canvas.FillRect(x0, y1 - width, x1, y1, c);
    canvas.FillRect(x0, y0 + width, x0 + width, y1 - width, c);
    canvas.FillRect(x1 - width, y0 + width, x1, y1 - width, c);
}

std::vector<u8> SaveLoadBase(const std::string& title, int edition) {
    DemoCanvas canvas(kWidth, kHeight);
    // The top colour is the tint darkened 30% towards black, fading down to the plain tint.
    canvas.VerticalGradient(Mix(Tint(edition), {0, 0, 0, 255}, 0.3), Tint(edition));
    canvas.Text(144, 14, title, 4, kInk);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 5; ++row) {
            const i32 left = kColumnLefts[column], top = kSlotTops[row];
            // A light card, so that the dates and comments (black, the newest red) read well.
            canvas.FillRect(left, top, kColumnRights[column], kSlotBottoms[row],
                            {222, 224, 230, 255});
            Outline(canvas, left, top, kColumnRights[column], kSlotBottoms[row], 1, kDim);
            // A 132 x 84 well at the card's top left, with room for the 128 x 80 empty-slot
            // picture.
            canvas.FillRect(left + 8, top + 9, left + 140, top + 93, kWell);
            char number[8];
            // Slots are numbered down the left column first, so column 1, row 2 is slot 7. A
            // buffer of 8 easily holds 0 to 9.
            std::snprintf(number, sizeof number, "%d", column * 5 + row);
            canvas.Text(kColumnRights[column] - 16, kSlotBottoms[row] - 14, number, 1,
                        {90, 100, 120, 255});
        }
    }
    return canvas.EncodePng();
}

std::vector<u8> SelectionFrame() {
    DemoCanvas canvas(344, 99);
    // A 3-pixel gold border around a faint gold wash at alpha 40.
    Outline(canvas, 0, 0, 344, 99, 3, kGold);
    canvas.FillRect(3, 3, 341, 96, {240, 200, 90, 40});
    return canvas.EncodePng();
}

std::vector<u8> EmptySlot() {
    DemoCanvas canvas(128, 80, {40, 44, 56, 255});
    // Centred horizontally using the text's width at scale 2.
    canvas.Text((128 - DemoCanvas::TextWidth("NO DATA", 2)) / 2, 33, "NO DATA", 2, kDim);
    return canvas.EncodePng();
}

void Button(DemoCanvas& canvas, i32 x0, i32 x1, const std::string& label, int edition) {
    // The face is the edition's tint, lightened a quarter of the way to white. Every button spans
    // y 2 to 32 of the 61-high bar.
    canvas.FillRect(x0, 2, x1, 32, Mix(Tint(edition), {255, 255, 255, 255}, 0.25));
    Outline(canvas, x0, 2, x1, 32, 1, kInk);
    canvas.Text(x0 + (x1 - x0 - DemoCanvas::TextWidth(label, 2)) / 2, 10, label, 2, kInk);
}

// The bar drawn at (512, 579): previous page, next page and close, where their hit areas lie.
std::vector<u8> PageButtons(int edition) {
    DemoCanvas canvas(512, 61);
    Button(canvas, 22, 126, "PREV", edition);
    Button(canvas, 178, 278, "NEXT", edition);
    Button(canvas, 292, 380, "CLOSE", edition);
    return canvas.EncodePng();
}

// Ten marks in the panel's 120 x 40 indicator area: the first in the 42 columns that save mode
// cuts off (page 0, which it cannot reach), the other nine on an 8-pixel pitch behind it; the
// current one lit.
std::vector<u8> PageIndicator(int page) {
    DemoCanvas canvas(120, 40);
    for (int mark = 0; mark < 10; ++mark) {
        // Mark 0 spans x 4 to 36. Mark k from 1 up starts at 43 + 8(k - 1), so mark 9 spans 107 to
        // 113, inside the 120-pixel width.
        const i32 x0 = mark == 0 ? 4 : 43 + (mark - 1) * 8;
        const i32 x1 = mark == 0 ? 36 : x0 + 6;
        // Only the mark equal to `page` is gold, so a page outside 0 to 9 lights none.
        const Colour c = mark == page ? kGold : Colour{120, 130, 150, 200};
        canvas.FillRect(x0, 12, x1, 28, c);
    }
    // Dark text drawn over mark 0.
    canvas.Text(8, 16, "AUTO", 1, {20, 20, 30, 255});
    return canvas.EncodePng();
}

void AddSaveLoadPictures(std::map<std::string, std::vector<u8>>& sys) {
    for (int edition = 0; edition < 2; ++edition) {
        // Names carry the edition digit and, for indicators, the page after it: edition 1, page 4
        // is "slpage14.png". The indicator pictures themselves are the same for both editions.
        const std::string digit = std::to_string(edition);
        sys["saveBase" + digit + ".png"] = SaveLoadBase("SAVE", edition);
        sys["loadBase" + digit + ".png"] = SaveLoadBase("LOAD", edition);
        sys["slmenu" + digit + ".png"] = PageButtons(edition);
        for (int page = 0; page < 10; ++page)
            sys["slpage" + digit + std::to_string(page) + ".png"] = PageIndicator(page);
    }
    sys["saveloadSelect.png"] = SelectionFrame();
    sys["notsaved.png"] = EmptySlot();
}

// A text placed at a top-left corner. kBoxes uses it with empty text, for the position only.
struct Label {
    i32 x, y;
    const char* text;
};

// Group titles, control names and the boxes the marks fall into.
constexpr Label kTitles[] = {
    {120, 30, "MESSAGE SPEED"}, {120, 334, "FONT"},    {120, 506, "MENU BUTTON"},
    {408, 30, "SCREEN"},        {408, 170, "DISPLAY"}, {408, 378, "BACKLOG VOICE"},
    {408, 522, "WINDOW"},       {664, 30, "VOLUME"},   {664, 334, "VOICES"},
};
constexpr Label kNames[] = {
    {138, 84, "NEW TEXT"},      {138, 160, "READ TEXT"},     {138, 232, "AUTO PLAY"},
    {166, 541, "AUTO PLAY"},    {166, 575, "SKIP"},          {447, 76, "FULL SCREEN"},
    {447, 120, "WINDOW"},       {447, 205, "SKIP ALL TEXT"}, {447, 248, "SCREEN EFFECTS"},
    {447, 292, "TEXT SHADOW"},  {447, 332, "ANIMATION"},     {447, 421, "REPLAY VOICE"},
    {447, 476, "STOP AT NEXT"}, {447, 569, "RUN BEHIND"},    {669, 76, "MUSIC"},
    {669, 152, "VOICE"},        {669, 224, "SOUNDS"},
};
// Top-left corners of the check marks (radio buttons, switches and mute boxes).
constexpr Label kBoxes[] = {
    {136, 534, ""}, {136, 568, ""}, {415, 68, ""},  {415, 112, ""}, {415, 197, ""}, {415, 240, ""},
    {415, 284, ""}, {415, 324, ""}, {415, 413, ""}, {415, 468, ""}, {415, 561, ""}, {671, 374, ""},
    {792, 374, ""}, {671, 411, ""}, {792, 411, ""}, {671, 448, ""}, {792, 448, ""}, {671, 485, ""},
    {792, 485, ""}, {781, 62, ""},  {781, 138, ""}, {781, 210, ""},
};
// Every box and the CheckMark picture are 22 pixels square, so a mark drawn at a box's corner
// fills it.
constexpr i32 kMarkSize = 22;
// Each track is drawn from y + 9 to y + 13, centred on y + 11, the middle of the 22-high knob.
constexpr i32 kSliderRows[] = {112, 187, 262};
constexpr i32 kVolumeRows[] = {108, 183, 258};

std::vector<u8> ConfigBase() {
    DemoCanvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({16, 22, 40, 255}, {30, 44, 80, 255});
    constexpr i32 kGroups[][4] = {{105, 16, 393, 320},  {105, 320, 393, 496}, {105, 496, 393, 616},
                                  {393, 16, 649, 160},  {393, 160, 649, 368}, {393, 368, 649, 512},
                                  {393, 512, 649, 616}, {649, 16, 905, 320},  {649, 320, 905, 566}};
    for (const auto& g : kGroups) {
        // Each group is inset 4 pixels and washed with white at alpha 22, so the gradient still
        // shows through.
        canvas.FillRect(g[0] + 4, g[1] + 4, g[2] - 4, g[3] - 4, {255, 255, 255, 22});
        Outline(canvas, g[0] + 4, g[1] + 4, g[2] - 4, g[3] - 4, 1, {110, 120, 150, 255});
    }
    for (const Label& l : kTitles) canvas.Text(l.x, l.y, l.text, 2, kGold);
    for (const Label& l : kNames) canvas.Text(l.x, l.y, l.text, 2, kInk);
    // The speaker names go where the header table places them, each 32 pixels right of and 8 below
    // one of the kBoxes entries (box 671, 374 has its name at 703, 382).
    for (const VoiceSwitch& v : kVoiceSwitches) canvas.Text(v.x, v.y, v.speaker, 2, kInk);
    for (const Label& b : kBoxes) {
        canvas.FillRect(b.x, b.y, b.x + kMarkSize, b.y + kMarkSize, kWell);
        Outline(canvas, b.x, b.y, b.x + kMarkSize, b.y + kMarkSize, 1, kDim);
    }
    // Three speed sliders on the left and three volume sliders on the right, each track 216 pixels
    // long.
    for (i32 y : kSliderRows) canvas.FillRect(140, y + 9, 356, y + 13, kDim);
    for (i32 y : kVolumeRows) canvas.FillRect(676, y + 9, 892, y + 13, kDim);
    // Test buttons beside the mute boxes, the font arrows, the name and sample wells.
    for (i32 y : {70, 146, 218}) {
        canvas.FillRect(835, y, 875, y + 21, {70, 90, 140, 255});
        canvas.Text(843, y + 7, "TEST", 1, kInk);
        canvas.Text(807, y + 7, "MUTE", 1, kDim);
    }
    canvas.FillRect(129, 374, 361, 416, kWell);
    canvas.FillRect(145, 420, 323, 482, kWell);
    canvas.FillRect(341, 440, 368, 467, {70, 90, 140, 255});
    canvas.FillRect(341, 468, 368, 495, {70, 90, 140, 255});
    // Arrow heads pointing left (previous font) and right (next font).
    for (i32 i = 0; i < 8; ++i) {
        // Step i draws a one-pixel column 2i + 2 high. Growing rightwards from x 350 puts the tip
        // on the left, and growing leftwards from 358 puts it on the right.
        canvas.FillRect(350 + i, 453 - i, 351 + i, 455 + i, kInk);
        canvas.FillRect(358 - i, 481 - i, 359 - i, 483 + i, kInk);
    }
    canvas.FillRect(681, 543, 756, 594, {60, 110, 70, 255});
    canvas.Text(700, 562, "OK", 3, kInk);
    canvas.FillRect(776, 543, 903, 594, {120, 60, 60, 255});
    canvas.Text(806, 562, "CANCEL", 2, kInk);
    return canvas.EncodePng();
}

std::vector<u8> Knob() {
    DemoCanvas canvas(16, 22);
    // A 2-pixel gold rim around a paler core. Columns 0-1 and 14-15 stay transparent.
    canvas.FillRect(2, 0, 14, 22, kGold);
    canvas.FillRect(4, 2, 12, 20, {255, 230, 150, 255});
    return canvas.EncodePng();
}

std::vector<u8> CheckMark() {
    DemoCanvas canvas(kMarkSize, kMarkSize);
    // The short stroke runs down-right for six steps, then the long stroke up-right for ten, each
    // step a 3 x 3 block.
    for (i32 i = 0; i < 6; ++i) canvas.FillRect(4 + i, 10 + i, 7 + i, 13 + i, kGold);
    for (i32 i = 0; i < 10; ++i) canvas.FillRect(9 + i, 15 - i, 12 + i, 18 - i, kGold);
    return canvas.EncodePng();
}

std::vector<u8> HoverMark() {
    DemoCanvas canvas(14, 14);
    canvas.FillCircle(7, 7, 5, kGold);
    return canvas.EncodePng();
}

// The first two seconds of the theme: the music test.
Pcm ShortTheme() {
    Pcm pcm = ThemeMusic();
    // Two seconds of interleaved samples: 44,100 x 2 x 2 = 176,400 values for the stereo theme. A
    // shorter buffer is kept whole.
    const size_t keep = static_cast<size_t>(pcm.rate) * 2 * static_cast<size_t>(pcm.channels);
    if (pcm.samples.size() > keep) pcm.samples.resize(keep);
    return pcm;
}

void AddConfigPictures(std::map<std::string, std::vector<u8>>& sys) {
    sys["configBase.png"] = ConfigBase();
    sys["knob.png"] = Knob();
    sys["checkmark.png"] = CheckMark();
    sys["circle.png"] = HoverMark();
    // The three test sounds reuse the theme's opening, the chime and the hum.
    sys["BGMtest.wav"] = EncodeWav16(ShortTheme());
    sys["SEtest.wav"] = EncodeWav16(Chime());
    sys["VOICEtest.wav"] = EncodeWav16(HummedVoice());
}

}  // namespace

void AddSystemPanels(std::map<std::string, std::vector<u8>>& sys) {
    // The two passes write disjoint names, so their order does not change the result.
    AddSaveLoadPictures(sys);
    AddConfigPictures(sys);
}

}  // namespace vosk::demo
