// ".movie" and ".movie2": their words, and the requests the engine hands to the movie player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/statements/CommandMovie.h"
#include "script/statements/CommandMovie2.h"
#include "sound/MoviePlayer.h"
#include "support/MemoryReader.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// Builds the statement with no engine and only parses the words, so these rows check just what
// Parse stores through the getters.
template <class T>
std::unique_ptr<T> Parsed(const TokenList& words) {
    auto statement = std::make_unique<T>(nullptr);
    statement->Parse(words);
    return statement;
}

// Word order is id, file, width, height, flag, x, y. In the second row "@w" and "" fall back to
// 1024 and 640, and "0" clears the flag. In the third row the unparsable id "x" reads as 0, "-1"
// sizes are stored as given, "f" clears the flag and "@x" leaves x at 0. In the rows after it, "F"
// is false while "true" and "" keep the flag true.
TEST(CommandMovieTest, WordsDefaultsAndShortLines) {
    struct Case {
        TokenList words;
        i32 id, width, height, x, y;
        bool flag;
        std::string name;
    };
    const Case cases[] = {
        {{"3", "a.mpg", "320", "200"}, 3, 320, 200, 0, 0, true, "a.mpg"},
        {{"3", "a.mpg", "@w", "", "0", "10", "20"}, 3, 1024, 640, 10, 20, false, "a.mpg"},
        {{"x", "a.mpg", "-1", "-1", "f", "@x"}, 0, -1, -1, 0, 0, false, "a.mpg"},
        {{"1", "a.mpg", "8", "9", "F"}, 1, 8, 9, 0, 0, false, "a.mpg"},
        {{"1", "a.mpg", "8", "9", "true"}, 1, 8, 9, 0, 0, true, "a.mpg"},
        {{"1", "a.mpg", "8", "9", ""}, 1, 8, 9, 0, 0, true, "a.mpg"},
        // Fewer than four words store nothing: the empty statement's values stay.
        {{"1", "a.mpg", "8"}, 0, 1024, 640, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        // Tags every failure inside the loop with the row's words, since all rows share one set of
        // checks.
        SCOPED_TRACE(testing::PrintToString(c.words));
        auto movie = Parsed<CommandMovie>(c.words);
        EXPECT_EQ(movie->GetMessageId(), c.id);
        EXPECT_EQ(movie->GetFileName(), c.name);
        EXPECT_EQ(movie->GetWidth(), c.width);
        EXPECT_EQ(movie->GetHeight(), c.height);
        EXPECT_EQ(movie->GetX(), c.x);
        EXPECT_EQ(movie->GetY(), c.y);
        EXPECT_EQ(movie->GetFlag(), c.flag);
    }
}

// Word order is movie, width, height, sound, rate, channels, flag, x, y. In the second row "" and
// "@h" give 1024 and 640, "@" gives a rate of 48000 and "x" gives 2 channels. Unlike .movie, an
// unwritten x or y stays -1, but "@" written as x stores 0. Five words store nothing, so rate and
// channels stay 0 and the sound stays empty.
TEST(CommandMovie2Test, WordsDefaultsAndShortLines) {
    struct Case {
        TokenList words;
        i32 width, height, rate, channels, x, y;
        bool flag;
        std::string sound;
    };
    const Case cases[] = {
        {{"a.avi", "320", "200", "s.ogg", "44100", "1"}, 320, 200, 44100, 1, -1, -1, true, "s.ogg"},
        {{"a.avi", "", "@h", "s.ogg", "@", "x"}, 1024, 640, 48000, 2, -1, -1, true, "s.ogg"},
        {{"a.avi", "1", "2", "s.ogg", "1", "2", "0", "5"}, 1, 2, 1, 2, 5, -1, false, "s.ogg"},
        {{"a.avi", "1", "2", "s.ogg", "1", "2", "t", "@", "7"}, 1, 2, 1, 2, 0, 7, true, "s.ogg"},
        {{"a.avi", "1", "2", "s.ogg", "1"}, 1024, 640, 0, 0, -1, -1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        auto movie = Parsed<CommandMovie2>(c.words);
        EXPECT_EQ(movie->GetWidth(), c.width);
        EXPECT_EQ(movie->GetHeight(), c.height);
        EXPECT_EQ(movie->GetSampleRate(), c.rate);
        EXPECT_EQ(movie->GetChannels(), c.channels);
        EXPECT_EQ(movie->GetX(), c.x);
        EXPECT_EQ(movie->GetY(), c.y);
        EXPECT_EQ(movie->GetFlag(), c.flag);
        EXPECT_EQ(movie->GetSoundFileName(), c.sound);
    }
}

// Before the engine is built, adjustEnvironment swaps in this fixture's movie reader, player and
// log. The stub player checks that it was handed the same reader, records each request and answers
// with playable.
class MovieStatementsTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.movies = &movies;
            env.playMovie = [this](FileReader* reader, const MovieRequest& request) {
                EXPECT_EQ(reader, &movies);
                requests.push_back(request);
                return playable;
            };
            env.log = [this](const std::string& line) { log.push_back(line); };
        };
    }
    test::MemoryReader movies;
    std::vector<MovieRequest> requests;
    std::vector<std::string> log;
    // What the stub player returns for every request; setting it to false makes every play attempt
    // fail.
    bool playable = true;
};

// The first line has width -1, which reaches the player as the 1024 screen width, and flag "0",
// which makes it not interruptible. The second line has rate "@", which becomes 48000, and only
// six words, so left and top stay -1 and it is interruptible. Reaching kStateTyping shows the
// message after both movies started.
TEST_F(MovieStatementsTest, RequestsReachThePlayerAndTheScriptGoesOn) {
    archive.Add("test.sc",
                ".movie 5 clip.mpg -1 300 0 10 20\n"
                ".movie2 clip2.avi 320 200 horn.ogg @ 1\n"
                ".message 1 * Osk After the movies.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_EQ(requests.size(), 2u);
    const MovieRequest& movie = requests[0];
    EXPECT_EQ(movie.name, "clip.mpg");
    EXPECT_EQ(movie.width, 1024) << "a negative width is the screen's";
    EXPECT_EQ(movie.height, 300);
    EXPECT_EQ(movie.left, 10);
    EXPECT_EQ(movie.top, 20);
    EXPECT_FALSE(movie.interruptible);
    EXPECT_TRUE(movie.soundName.empty());
    // A plain .movie carries no sound name, yet still passes the current background-music volume
    // from the parameters.
    EXPECT_EQ(movie.musicVolume, parameters.GetVolumeBGM());
    const MovieRequest& withSound = requests[1];
    EXPECT_EQ(withSound.name, "clip2.avi");
    EXPECT_EQ(withSound.soundName, "horn.ogg");
    EXPECT_EQ(withSound.soundRate, 48000);
    EXPECT_EQ(withSound.soundChannels, 1);
    EXPECT_EQ(withSound.left, -1);
    EXPECT_EQ(withSound.top, -1);
    EXPECT_TRUE(withSound.interruptible);
    EXPECT_TRUE(log.empty());
}

// With playable false the request is still made, one log line names the file, and the next message
// still begins typing.
TEST_F(MovieStatementsTest, AMovieThatCannotPlayIsLoggedAndTheScriptGoesOn) {
    playable = false;
    archive.Add("test.sc", ".movie 0 gone.mpg 640 400\n.message 1 * Osk Still here.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("gone.mpg"), std::string::npos);
}

// Auto play goes on by itself only after each line stood whole for the auto-play time, unread
// lines as much as read ones, and a movie on the way is handed to the player, which plays it
// to its end or to the player's own click.
TEST_F(MovieStatementsTest, AutoPlayLetsEveryLineStandItsTimeAndPlaysTheMovie) {
    archive.Add("test.sc",
                ".message 1 * * One.\n.message 2 * * Two.\n.movie 0 ferry.mpg 640 400 1\n"
                ".message 3 * * Three.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    engine->SetPlayMode(kPlayAuto);
    // The speed is scaled by 10 to get ticks; for example, a speed of 5 would require 50 frames in
    // kStateClick per line.
    const int standTicks = parameters.GetMessageSpeedAutoPlay() * 10;
    ASSERT_GT(standTicks, 0);
    for (const std::string line : {"One.", "Two."}) {
        int stood = 0;
        // Only frames spent in kStateClick count as standing. The 2000-frame cap ends the loop if
        // a line never advances.
        for (int frame = 0; frame < 2000 && engine->GetMessageText() == line; ++frame) {
            if (engine->GetState() == kStateClick) ++stood;
            ASSERT_TRUE(engine->Update());
            Tick();
        }
        EXPECT_GE(stood, standTicks) << line;
        EXPECT_EQ(engine->GetPlayMode(), kPlayAuto);
    }
    // The movie sits between "Two." and "Three.", so reaching "Three." with exactly one request
    // means auto play handed the movie over rather than skipping it.
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "Three.");
    ASSERT_EQ(requests.size(), 1u) << "the movie is not passed over";
    // The trailing "1" on the .movie line is its flag word, which makes the request interruptible.
    EXPECT_TRUE(requests[0].interruptible);
}

}  // namespace
}  // namespace vosk
