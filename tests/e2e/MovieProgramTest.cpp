// The demo game's movie in the running program, headless: a script of the test's own plays it
// from the demo's "mov" archive, the story goes on after it, and a click skips it; a movie the
// archive lacks is not played from a loose file beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"
#include "tests/e2e/ProgramRun.h"

namespace vosk {
namespace {

using test::GameFolder;
using test::RunProgram;
using test::RunResult;

// The movie rectangle of the script below: 640 x 400 at (192, 120).
constexpr int kLeft = 192;
constexpr int kTop = 120;

constexpr const char* kScript =
    ".movie 0 ferry.mpg 640 400 1 192 120\n"
    ".message 1 * Osk The ferry has gone out.\n"
    ".end\n";

// The demo game with "scr" replaced by one script: the movie, a line, the end.
bool MakeGame(GameFolder& game, const std::string& script = kScript) {
    return game.CopyDemoGame() && game.WriteStartScript(script);
}

struct Rgb {
    int r, g, b;
};

Rgb At(const ImageSurface& shot, int x, int y) {
    const u32 p = shot.GetPixel(x, y);
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// The drawn dusk: warm sky at the top of the movie, blue sea at its bottom.
bool ShowsTheMovie(const ImageSurface& shot) {
    const Rgb sky = At(shot, kLeft + 320, kTop + 8);
    const Rgb sea = At(shot, kLeft + 320, kTop + 392);
    return sky.r > sky.b + 40 && sea.b > sea.r + 30;
}

std::string NewGame() {
    return "timeout 50\nwaitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\n";
}

TEST(MovieProgramTest, DemoMoviePlaysAndTheStoryGoesOn) {
    GameFolder game;
    ASSERT_TRUE(MakeGame(game)) << "the demo game is built by the \"demo\" target";
    // A shot once the movie's first picture is on the screen, however long a busy machine takes
    // to start it; its line comes only once it has ended.
    const std::string during = game / "during.png";
    const std::string after = game / "after.png";
    const std::string script = NewGame() + "waitmovie\nshot " + during + "\nwaitclick\nshot " +
                               after + "\nclick 500 300\nwaitscene SceneMainMenu\nclick 900 255\n";
    const RunResult run = RunProgram(game, script, "movie");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("movie:"), std::string::npos) << run.errors;
    ImageSurface duringShot;
    ASSERT_TRUE(LoadPng(&duringShot, during));
    EXPECT_TRUE(ShowsTheMovie(duringShot));
    // Outside its rectangle the game picture is left as it was.
    const Rgb outside = At(duringShot, 40, 300);
    EXPECT_LT(outside.r + outside.g + outside.b, 60);
    ImageSurface afterShot;
    ASSERT_TRUE(LoadPng(&afterShot, after));
    EXPECT_FALSE(ShowsTheMovie(afterShot));
}

TEST(MovieProgramTest, AClickSkipsTheMovie) {
    GameFolder game;
    ASSERT_TRUE(MakeGame(game)) << "the demo game is built by the \"demo\" target";
    const std::string playing = game / "playing.png";
    const std::string skipped = game / "skipped.png";
    // The click comes once the movie shows, however long a busy machine takes to start it. The
    // movie takes it at its next pass: a few passes later (not seconds) the movie is gone.
    const RunResult run = RunProgram(game,
                                     NewGame() + "waitmovie\nshot " + playing +
                                         "\nclick 500 300\nwait 6\nshot " + skipped +
                                         "\nwaitclick\nclick 500 300\nwaitscene SceneMainMenu\n"
                                         "click 900 255\n",
                                     "skip");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ImageSurface playingShot;
    ImageSurface skippedShot;
    ASSERT_TRUE(LoadPng(&playingShot, playing));
    ASSERT_TRUE(LoadPng(&skippedShot, skipped));
    EXPECT_TRUE(ShowsTheMovie(playingShot));
    EXPECT_FALSE(ShowsTheMovie(skippedShot));
}

// A movie the "mov" archive lacks is not played, though a file of its name (the demo's movie)
// lies beside the program: the log names it and the script goes on to its next line.
TEST(MovieProgramTest, AMovieTheArchiveLacksIsNotPlayedFromALooseFile) {
    GameFolder game;
    ASSERT_TRUE(MakeGame(game,
                         ".movie 0 clip.mpg 640 400 1 192 120\n"
                         ".message 1 * Osk The ferry has gone out.\n.end\n"))
        << "the demo game is built by the \"demo\" target";
    const std::vector<u8> movie = game.EntryBytes(kArchiveMov, "ferry.mpg");
    ASSERT_FALSE(movie.empty());
    std::ofstream(game / "clip.mpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()),
               static_cast<std::streamsize>(movie.size()));
    const std::string after = game / "after.png";
    const RunResult run =
        RunProgram(game,
                   NewGame() + "waitclick\nshot " + after +
                       "\nclick 500 300\nwaitscene SceneMainMenu\nclick 900 255\n",
                   "loose");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("movie: \"clip.mpg\" could not be played"), std::string::npos)
        << run.errors;
    ImageSurface afterShot;
    ASSERT_TRUE(LoadPng(&afterShot, after));
    EXPECT_FALSE(ShowsTheMovie(afterShot));
}

}  // namespace
}  // namespace vosk
