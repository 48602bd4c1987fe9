// The shell's movie hooks: a movie plays from the reader the engine hands over (the "mov"
// archive); one the archive lacks is not played, not even from a loose file of its name in the
// game folder, and the hooks report the failure.
#include <gtest/gtest.h>

#include "graphics/layers/CLayerManager.h"
#include "shell/MovieWindowHost.h"
#include "sound/MoviePlayer.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"

namespace vosk {
namespace {

std::vector<u8> SilentMovie(i32 frames) {
    test::TestMovieSpec recipe;
    recipe.frames = frames;
    recipe.withSound = false;
    return test::MakeTestMovie(recipe);
}

i64 PicturesOf(const MoviePlayer& player) {
    return player.LastRun().picturesShown + player.LastRun().picturesDropped;
}

TEST(MovieHooksTest, OnlyTheArchivesEntryPlays) {
    struct Row {
        const char* what;
        bool inArchive;  // a 4-picture "clip.mpg" in the archive
        bool loose;      // a 6-picture "clip.mpg" in the game folder
        bool withReader;
        bool played;
        i64 pictures;
    };
    const Row rows[] = {
        {"only a loose file", false, true, true, false, 0},
        {"in the archive and loose", true, true, true, true, 4},
        {"nowhere", false, false, true, false, 0},
        {"no archive reader", false, true, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir game;
        if (row.loose) game.Write("clip.mpg", SilentMovie(6));
        test::MemoryReader archive;
        if (row.inArchive) archive.Put("clip.mpg", SilentMovie(4));
        CLayerManager layers;
        MoviePlayerEnvironment env;
        env.layers = &layers;
        MoviePlayer player(env);
        const MovieHooks hooks = MakeMovieHooks(player);
        MovieRequest request;
        request.name = "clip.mpg";
        request.interruptible = false;
        EXPECT_EQ(hooks.play(row.withReader ? &archive : nullptr, request), row.played);
        EXPECT_EQ(PicturesOf(player), row.pictures);
    }
}

}  // namespace
}  // namespace vosk
