// The shell's movie hooks: a movie the "mov" archive holds plays from there; one it lacks plays
// from a loose file in the game folder, beside the archives.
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

TEST(MovieHooksTest, AMovieTheArchiveLacksPlaysFromTheGameFolder) {
    test::TempDir game;
    game.Write("loose.mpg", SilentMovie(6));
    CLayerManager layers;
    MoviePlayerEnvironment env;
    env.layers = &layers;
    MoviePlayer player(env);
    const MovieHooks hooks = MakeMovieHooks(player, game.path());
    test::MemoryReader archive;
    MovieRequest request;
    request.name = "loose.mpg";
    request.interruptible = false;
    ASSERT_TRUE(hooks.play(&archive, request));
    EXPECT_EQ(PicturesOf(player), 6);

    // The archive's own entry comes first.
    archive.Put("loose.mpg", SilentMovie(4));
    ASSERT_TRUE(hooks.play(&archive, request));
    EXPECT_EQ(PicturesOf(player), 4);

    request.name = "absent.mpg";
    EXPECT_FALSE(hooks.play(&archive, request));
    EXPECT_FALSE(hooks.play(nullptr, request));
}

}  // namespace
}  // namespace vosk
