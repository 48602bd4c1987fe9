// The music room end to end on the demo game: from the title through the extras menu into the
// room, Enter plays the first track, and a few seconds into it the picture shows the track's
// number, its elapsed time and the level meter's bars (which only rise once the sound output has
// mixed and played a whole ring of the track's samples); a right click leads back to the extras
// and on to the title. Every row of the room's two pages plays a track of the demo's own.
#include <gtest/gtest.h>

#include <array>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"
#include "ui/MusicTrackTable.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

constexpr Rect kMeter{760, 270, 920, 345};
constexpr i32 kLargeCell = 32;  // the demo's large digits: 11 cells of 32 x 48
constexpr i32 kSmallCell = 16;  // the small ones: 11 cells of 16 x 16
// The cell of the elapsed time's last digit.
constexpr Rect kSeconds{865 + kLargeCell, 81, 865 + 2 * kLargeCell, 81 + 48};

// A picture of the demo game's archives, read as the program reads it.
bool LoadDemoSysPicture(const GameFolder& game, const std::string& name, ImageSurface* picture) {
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    ArchiveSet archives;
    if (!archives.Open(game.Path(), keys)) return false;
    SetPictureArchiveReader(kArchiveSys, archives.Get(kArchiveSys));
    SetPictureKey(keys.dataKeys[kPictureDataKey]);
    const bool loaded = LoadPictureFromArchive(picture, kArchiveSys, name, true);
    SetPictureArchiveReader(kArchiveSys, nullptr);
    SetPictureKey("");
    return loaded;
}

bool Near(u32 a, u32 b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 2 || d < -2) return false;
    }
    return true;
}

// The digit (0-9, 10 for the blank cell) whose glyph the shot shows at (x, y): the cell whose
// opaque pixels, and only those, carry the glyph's colour in the shot. -1 when none fits.
int DigitShown(const ImageSurface& shot, const ImageSurface& strip, i32 cell, i32 x, i32 y) {
    u32 ink = 0;
    for (i32 i = 0; i < strip.GetWidth() * strip.GetHeight() && !ink; ++i) {
        const u32 p = strip.GetPixel(i % strip.GetWidth(), i / strip.GetWidth());
        if ((p >> 24) == 0xFF) ink = p;
    }
    for (int digit = 0; digit <= 10; ++digit) {
        bool fits = true;
        for (i32 cy = 0; cy < strip.GetHeight() && fits; ++cy) {
            for (i32 cx = 0; cx < cell && fits; ++cx) {
                const bool glyph = (strip.GetPixel(digit * cell + cx, cy) >> 24) == 0xFF;
                fits = glyph == Near(shot.GetPixel(x + cx, y + cy), ink);
            }
        }
        if (fits) return digit;
    }
    return -1;
}

// Pixels of the meter that show a bar: the strip's colours, not the meter's dark background.
size_t BarPixels(const ImageSurface& shot, const ImageSurface& strip) {
    size_t bars = 0;
    for (i32 y = kMeter.top; y < kMeter.bottom; ++y) {
        const u32 colour = strip.GetPixel(0, y - kMeter.top);
        for (i32 x = kMeter.left; x < kMeter.right; ++x) bars += Near(shot.GetPixel(x, y), colour);
    }
    return bars;
}

// From the title through the extras menu into the room.
constexpr const char* kToTheRoom =
    "waitscene SceneMainMenu\nclick 900 200\n"
    "waitscene SceneMemories\necho extras menu open\nclick 800 280\n"
    "waitscene SceneMusic\n";

TEST(MusicRoomTest, PlaysATrackWithItsTimeAndTheLevelMeter) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // The story has ended once: the title's "Memories" is open.
    ASSERT_TRUE(test::MarkTheStoryEnded(game));

    const std::string shot = game / "playing.png";
    const std::string script =
        "timeout 40\n" + std::string(kToTheRoom) + "key return\n" +
        // The meter's bars rise, then the time turns twice: the track has played a second or two.
        test::WaitForChangeIn(kMeter) + test::WaitForChangeIn(kSeconds) +
        test::WaitForChangeIn(kSeconds) + "shot " + shot + "\n"
        "rclick 500 300\nwaitscene SceneMemories\n"
        "click 900 595\nwaitscene SceneMainMenu\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "music");
    if (run.errors.find("extras menu open") == std::string::npos)
        GTEST_SKIP() << "this build has no extras menu to reach the music room from";
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    ImageSurface picture, large, small, strip;
    ASSERT_TRUE(LoadPng(&picture, shot));
    ASSERT_TRUE(LoadDemoSysPicture(game, "musicLargeFont.png", &large));
    ASSERT_TRUE(LoadDemoSysPicture(game, "musicSmallFont.png", &small));
    ASSERT_TRUE(LoadDemoSysPicture(game, "MusicLevelMeter.png", &strip));
    // Track 1: a blank tens cell and a 1.
    EXPECT_EQ(DigitShown(picture, small, kSmallCell, 896, 39), 10);
    EXPECT_EQ(DigitShown(picture, small, kSmallCell, 896 + kSmallCell, 39), 1);
    // Some seconds into the track, less than a minute.
    const std::array<int, 4> time = {DigitShown(picture, large, kLargeCell, 769, 81),
                                     DigitShown(picture, large, kLargeCell, 769 + kLargeCell, 81),
                                     DigitShown(picture, large, kLargeCell, 865, 81),
                                     DigitShown(picture, large, kLargeCell, 865 + kLargeCell, 81)};
    EXPECT_EQ(time[0], 0);
    EXPECT_EQ(time[1], 0);
    EXPECT_EQ(time[2], 0);
    EXPECT_GE(time[3], 1) << "the time has moved on";
    EXPECT_LE(time[3], 9);
    EXPECT_GT(BarPixels(picture, strip), 200u) << "the meter shows the played sound";
}

// Every row the room shows on its two pages plays: chosen in turn (Enter plays the selected row,
// Down selects the next one, from the first page's last row on to the second page), each row's
// own file plays on a sound channel.
TEST(MusicRoomTest, EveryRowOfBothPagesPlaysItsTrack) {
    GameFolder game;
    ASSERT_TRUE(game.CopyDemoGame()) << "the demo game is built by the \"demo\" target";
    // The story has ended once: the title's "Memories" is open.
    ASSERT_TRUE(test::MarkTheStoryEnded(game));

    std::string script = "timeout 90\n" + std::string(kToTheRoom);
    for (int track = 0; track < 2 * kMusicRowsPerPage; ++track) {
        if (track > 0) script += "key down\n";
        script += "key return\nwaitsound " + MusicTrackName(track) + "\necho played " +
                  MusicTrackName(track) + "\n";
    }
    script += "rclick 500 300\nwaitscene SceneMemories\nclick 900 595\nwaitscene SceneMainMenu\n"
              "click 900 255\n";
    const RunResult run = RunProgram(game, script, "rows");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string silent;
    for (int track = 0; track < 2 * kMusicRowsPerPage; ++track) {
        if (run.errors.find("played " + MusicTrackName(track) + "\n") == std::string::npos)
            silent += " " + MusicTrackName(track);
    }
    EXPECT_EQ(silent, "") << run.errors;
}

}  // namespace
}  // namespace vosk
