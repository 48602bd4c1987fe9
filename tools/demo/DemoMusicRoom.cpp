#include "tools/demo/DemoMusicRoom.h"

#include <array>
#include <string>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoAudio.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoSounds.h"
#include "ui/MusicTrackTable.h"

namespace vosk::demo {
namespace {

constexpr i32 kWidth = 1024;
constexpr i32 kHeight = 640;
constexpr float kQuality = 0.3f;
// The short tunes are plain mono sketches: a low quality keeps the thirty of them small.
constexpr float kTuneQuality = 0.0f;
constexpr int kShownTracks = 2 * kMusicRowsPerPage;

// The room's first three tracks: four-bar chord loops.
struct Track {
    const char* title;
    Chords chords;
    double bar;
    i32 rate;
    int serial;
};

const std::array<Track, 3>& Tracks() {
    static const std::array<Track, 3> tracks = {{
        {"HARBOUR LIGHTS",
         {{{62, 66, 69}, {59, 62, 66}, {55, 59, 62}, {57, 61, 64}}},
         2.0,
         44100,
         0x564F0101},
        {"LOW TIDE",
         {{{57, 60, 64}, {55, 59, 62}, {53, 57, 60}, {52, 56, 59}}},
         2.5,
         22050,
         0x564F0102},
        {"FERRY HORN",
         {{{60, 64, 67}, {65, 69, 72}, {67, 71, 74}, {60, 64, 67}}},
         2.0,
         32000,
         0x564F0103},
    }};
    return tracks;
}

const Colour kInk{236, 232, 214, 255};
const Colour kDim{150, 150, 160, 255};
const Colour kGlow{255, 214, 120, 255};

void Label(DemoCanvas& canvas, i32 left, i32 top, i32 right, i32 bottom, const std::string& text,
           Colour colour) {
    const i32 x = left + (right - left - DemoCanvas::TextWidth(text, 2)) / 2;
    const i32 y = top + (bottom - top - DemoCanvas::TextHeight(2)) / 2;
    canvas.Text(x, y, text, 2, colour);
}

// The titles of the other rows the room shows on its two pages, in the table's order: each
// plays a short tune of its own.
constexpr std::array<const char*, 29> kTuneTitles = {{
    "NETS AT DAWN",    "GULLS",         "GULLS, LATER",   "THE MARKET",    "MARKET CLOSING",
    "SALT, ORANGES",   "THE BELL",      "WARM BREAD",     "OLD WALTZ",     "LAMPLIGHTER",
    "ROPES AND RINGS", "FIRST STAR",    "THE TIDE TURNS", "FOG BANK",      "THE KEEPER",
    "LOG BOOK I",      "LOG BOOK II",   "SONG FOR SUVI",  "NIGHT FERRY",   "SNOW ON WATER",
    "SQUALL",          "FIREFLIES",     "THE CROSSING",   "SLOW TRAIN",    "THE EXPRESS",
    "PORTRAIT",        "DAWN",          "DUSK",           "LAST TRAIN",
}};
static_assert(kTuneTitles.size() + 3 == kShownTracks);

std::string RowTitle(int index) {
    const int tracks = static_cast<int>(Tracks().size());
    if (index < tracks) return Tracks()[index].title;
    return kTuneTitles[static_cast<size_t>(index - tracks)];
}

std::vector<u8> PagePicture(int page, bool hover) {
    DemoCanvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({18, 22, 44}, {52, 36, 70});
    canvas.FillRect(96, 26, 600, 554, {10, 12, 26, 170});
    for (int row = 0; row < 16; ++row) {
        const i32 y = 34 + 32 * row;
        canvas.Text(120, y + 9, std::to_string(16 * page + row + 1), 2, kDim);
        canvas.Text(170, y + 9, RowTitle(16 * page + row), 2, kInk);
    }
    // The number and time display, shown from the hover picture while a track plays.
    canvas.FillRect(760, 36, 960, 140, hover ? Colour{8, 10, 20, 255} : Colour{20, 24, 44, 200});
    if (hover) {
        canvas.Text(800, 42, "NO.", 2, kDim);
        canvas.Text(836, 88, ":", 5, kInk);
    }
    canvas.FillRect(756, 266, 924, 349, {8, 10, 20, 200});  // the meter's frame
    const Colour button = hover ? kGlow : kInk;
    const std::array<std::pair<const char*, std::array<i32, 4>>, 8> buttons = {{
        {"MODE", {96, 570, 448, 612}},
        {"EXIT", {844, 570, 946, 612}},
        {"", {688, 160, 736, 208}},  // previous track: an arrow to the left
        {"PLAY", {752, 160, 800, 208}},
        {"STOP", {816, 160, 864, 208}},
        {"", {880, 160, 928, 208}},  // next track: an arrow to the right
        {"BACK", {600, 570, 720, 612}},
        {"MORE", {720, 570, 844, 612}},
    }};
    for (const auto& [text, r] : buttons) {
        canvas.FillRect(r[0] + 2, r[1] + 2, r[2] - 2, r[3] - 2,
                        hover ? Colour{60, 50, 90, 255} : Colour{30, 30, 56, 220});
        Label(canvas, r[0], r[1], r[2], r[3], text, button);
    }
    // The arrows of the previous and next buttons, a column of the triangle at a time.
    for (i32 i = 0; i < 12; ++i) {
        canvas.FillRect(700 + i, 184 - i, 701 + i, 185 + i, button);
        canvas.FillRect(915 - i, 184 - i, 916 - i, 185 + i, button);
    }
    return canvas.EncodePng();
}

// Eleven cells: the digits 0 to 9 and a blank one.
std::vector<u8> DigitStrip(i32 cellWidth, i32 cellHeight, i32 scale) {
    DemoCanvas canvas(11 * cellWidth, cellHeight);
    for (int digit = 0; digit < 10; ++digit) {
        const std::string text(1, static_cast<char>('0' + digit));
        const i32 x = digit * cellWidth + (cellWidth - DemoCanvas::TextWidth(text, scale)) / 2;
        const i32 y = (cellHeight - DemoCanvas::TextHeight(scale)) / 2;
        canvas.Text(x, y, text, scale, kGlow);
    }
    return canvas.EncodePng();
}

std::vector<u8> NoteMark() {
    DemoCanvas canvas(10, 15);
    canvas.FillCircle(3.5, 11.5, 3.2, kGlow);
    canvas.FillRect(6, 1, 8, 12, kGlow);
    canvas.FillRect(6, 1, 10, 3, kGlow);
    return canvas.EncodePng();
}

// Row 0 (the top of a full bar) red, through yellow, to green at the bottom.
std::vector<u8> MeterStrip() {
    DemoCanvas canvas(1, 100);
    for (i32 y = 0; y < 100; ++y) {
        const double t = y / 74.0;
        const Colour c = t < 0.5 ? Mix({240, 60, 40, 255}, {240, 220, 60, 255}, t * 2)
                                 : Mix({240, 220, 60, 255}, {70, 220, 90, 255}, t * 2 - 1);
        canvas.Set(0, y, c);
    }
    return canvas.EncodePng();
}

}  // namespace

void AddMusicRoom(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& bgm = contents[kArchiveBgm];
    const int tracks = static_cast<int>(Tracks().size());
    for (int index = 0; index < tracks; ++index) {
        const Track& track = Tracks()[static_cast<size_t>(index)];
        bgm[MusicTrackName(index)] = EncodeVorbis(
            ChordLoop(track.chords, track.bar, 0.15, track.rate), kQuality, track.serial);
    }
    for (int index = tracks; index < kShownTracks; ++index) {
        const int serial = 0x564F0200 + index;
        bgm[MusicTrackName(index)] =
            EncodeVorbis(ShortTune(static_cast<u32>(serial)), kTuneQuality, serial);
    }
    ArchiveContents& sys = contents[kArchiveSys];
    for (int page = 0; page < 2; ++page) {
        const std::string base = "music" + std::to_string(page + 1);
        sys[base + ".png"] = PagePicture(page, false);
        sys[base + "Over.png"] = PagePicture(page, true);
    }
    sys["musicLargeFont.png"] = DigitStrip(32, 48, 5);
    sys["musicSmallFont.png"] = DigitStrip(16, 16, 2);
    sys["musicNote.png"] = NoteMark();
    sys["MusicLevelMeter.png"] = MeterStrip();
}

}  // namespace vosk::demo
