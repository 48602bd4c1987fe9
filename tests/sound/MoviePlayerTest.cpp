#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "core/TickClock.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "platform/VirtualKeys.h"
#include "sound/MoviePlayer.h"
#include "sound/MovieScreen.h"
#include "sound/SoundChannelTable.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk {
namespace {

using test::MemoryReader;

constexpr i64 kPassUs = 10000;

// The program around the modal loop, driven by hand: every pass without a message moves a clock
// by 10 ms and pulls the same time from the mixer. Scripted messages arrive at chosen passes.
class ScriptedHost : public MovieLoopHost {
  public:
    // A stretch of the sound the device played, from the wall clock's `wallUs` on.
    struct Heard {
        i64 wallUs;
        bool tone;
    };

    explicit ScriptedHost(CSoundDevice* device) : device_(device) {}

    void At(int pass, WindowMessage m) { script_.push_back({pass, m}); }
    bool NextMessage(WindowMessage* m) override {
        if (script_.empty() || script_.front().first > passes_) return false;
        *m = script_.front().second;
        script_.pop_front();
        return true;
    }
    void Dispatch(const WindowMessage& m) override { dispatched.push_back(m.message); }
    void Post(const WindowMessage& m) override { posted.push_back(m.message); }
    void Idle() override {
        ++passes_;
        PlayFor(kPassUs);
        if (onIdle) onIdle(passes_);
        // A loop that never ends fails the test instead of hanging it.
        if (passes_ > 5000) ADD_FAILURE() << "the movie never ended";
    }
    // The wall clock moves on by `us` while the device plays the same time (times its speed), a
    // pull of 10 ms at a time (after `feed`, which gives a feeder thread its turn).
    void PlayFor(i64 us) {
        for (i64 done = 0; done < us; done += kPassUs) {
            const i64 step = std::min(kPassUs, us - done);
            if (device_) {
                if (feed) feed();
                const auto frames = static_cast<u32>(44100 * deviceSpeed * step / 1000000);
                const test::Pcm part = test::Pull(*device_, frames);
                const auto loud = [](i16 v) { return std::abs(static_cast<int>(v)) > 2000; };
                heard.push_back({nowUs_, std::any_of(part.begin(), part.end(), loud)});
            }
            nowUs_ += step;
        }
    }
    // The wall clock moves on by `us` while the device stands still, as when the whole program
    // is held.
    void HoldFor(i64 us) { nowUs_ += us; }
    i64 NowUs() const { return nowUs_; }
    int Passes() const { return passes_; }

    std::vector<u32> dispatched;
    std::vector<u32> posted;
    std::function<void(int)> onIdle;
    std::function<void()> feed;
    std::vector<Heard> heard;
    // A device's clock runs a little faster or slower than the system's.
    double deviceSpeed = 1.0;

  private:
    CSoundDevice* device_;
    std::deque<std::pair<int, WindowMessage>> script_;
    int passes_ = 0;
    i64 nowUs_ = 0;
};

WindowMessage Message(u32 message, u64 wParam = 0, i64 lParam = 0) {
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

const std::vector<u8>& OneSecondMovie() {
    static const std::vector<u8> movie = [] {
        test::TestMovieSpec recipe;
        recipe.frames = 25;
        return test::MakeTestMovie(recipe);
    }();
    return movie;
}

struct Rig {
    CSoundDevice device;
    CLayerManager layers;
    Variable variables;
    ScriptedHost host{&device};
    std::vector<std::string> log;
    MoviePlayerEnvironment environment;
    std::unique_ptr<MoviePlayer> player;
    TickClock clock{TickClock::Drive::Manual};
    std::unique_ptr<SoundChannelTable> channels;

    explicit Rig(bool withSound = true) {
        if (withSound) {
            EXPECT_TRUE(device.InitWithoutOutput());
        }
        environment.layers = &layers;
        environment.sound = withSound ? &device : nullptr;
        environment.gameVariables = &variables;
        environment.wallClockUs = [this] { return host.NowUs(); };
        environment.log = [this](const std::string& line) { log.push_back(line); };
        player = std::make_unique<MoviePlayer>(environment);
    }
    ~Rig() { player.reset(); }
    // Separate sounds come from these archives and play on the rig's device, their feeders
    // given their turn before every pull.
    void PlaySeparateSoundsFrom(ArchiveSet& archives) {
        channels = std::make_unique<SoundChannelTable>(CVorbisPlayer::Environment{&device, &clock});
        channels->SetSources(SoundSourcesFromArchives(archives));
        environment.channels = channels.get();
        player = std::make_unique<MoviePlayer>(environment);
        host.feed = [this] {
            for (int i = 0; i < SoundChannelTable::kChannelCount; ++i) {
                CVorbisPlayer* separate = channels->Player(i);
                if (separate && separate->GetBuffer())
                    (void)separate->GetBuffer()->WaitUntilFed(std::chrono::seconds(5));
            }
        };
    }
    bool Play(std::vector<u8> file, MovieRequest request = {}) {
        if (request.name.empty()) request.name = "clip.mpg";
        MemoryReader reader;
        reader.Put(request.name, std::move(file));
        return PlayMovieFromReader(*player, &reader, request, host);
    }
    bool Interrupted() const {
        i32 value = 0;
        return variables.GetInt(MoviePlayer::kInterruptedVariable, value) == 0 && value == 1;
    }
};

TEST(MoviePlayer, PlaysToTheEndInStepWithItsSound) {
    Rig rig;
    rig.variables.SetInt(MoviePlayer::kInterruptedVariable, 1);
    MovieRequest request;
    request.left = 100;
    request.top = 50;
    request.width = 320;
    request.height = 192;
    bool sawPicture = false;
    rig.host.onIdle = [&](int pass) {
        // Half a second in: the first half's colour is on a layer at the movie rectangle.
        if (pass != 20) return;
        const auto& layers = rig.layers.Layers();
        ASSERT_FALSE(layers.empty());
        const LayerEntry* top = layers.back();
        EXPECT_EQ(top->priority, MovieScreen::kPriority);
        EXPECT_EQ(top->position, (Point{100, 50}));
        const u32 pixel = top->GetDrawSurface()->GetPixel(40, 96);
        EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), 0xE0, 30);
        sawPicture = true;
    };
    EXPECT_TRUE(rig.Play(OneSecondMovie(), request));
    EXPECT_TRUE(sawPicture);
    EXPECT_FALSE(rig.player->IsPlaying());
    // A movie played to its end leaves no mark, even where one was before.
    EXPECT_FALSE(rig.Interrupted());
    const MovieRunReport& run = rig.player->LastRun();
    EXPECT_FALSE(run.interrupted);
    EXPECT_EQ(run.picturesShown + run.picturesDropped, 25);
    // Pictures and sound stay within one picture's time of each other.
    EXPECT_LE(run.worstDriftUs, 40000);
    EXPECT_NEAR(static_cast<double>(rig.host.NowUs()), 1.0e6, 0.15e6);
    // The screen went with the movie.
    EXPECT_TRUE(rig.layers.Layers().empty());
}

TEST(MoviePlayer, SilentRunFollowsTheWallClock) {
    Rig rig(false);
    EXPECT_TRUE(rig.Play(OneSecondMovie()));
    EXPECT_EQ(rig.player->LastRun().picturesShown + rig.player->LastRun().picturesDropped, 25);
    EXPECT_NEAR(static_cast<double>(rig.host.NowUs()), 1.0e6, 0.1e6);
}

// (interruptible, input) -> whether the movie ends at once and is marked interrupted.
TEST(MoviePlayer, InterruptionBySwitchAndInput) {
    const i64 repeat = i64{1} << 30;
    struct Case {
        const char* name;
        bool interruptible;
        std::vector<WindowMessage> input;
        bool ends;
    };
    const Case cases[] = {
        {"click, switch on", true, {Message(kWmLButtonDown)}, true},
        {"right click, switch on", true, {Message(kWmRButtonDown)}, true},
        {"click, switch off", false, {Message(kWmLButtonDown)}, false},
        {"key press and release", true, {Message(kWmKeyDown, 'A'), Message(kWmKeyUp, 'A')}, true},
        {"key, switch off", false, {Message(kWmKeyDown, 'A'), Message(kWmKeyUp, 'A')}, false},
        {"held key released",
         true,
         {Message(kWmKeyDown, 'A', repeat), Message(kWmKeyUp, 'A')},
         false},
        {"key up without a press", true, {Message(kWmKeyUp, 'A')}, false},
        {"key up of key 0, switch off", false, {Message(kWmKeyUp, 0)}, true},
        {"mouse move", true, {Message(kWmMouseMove)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (const WindowMessage& m : c.input) rig.host.At(10, m);
        MovieRequest request;
        request.interruptible = c.interruptible;
        EXPECT_TRUE(rig.Play(OneSecondMovie(), request));
        EXPECT_EQ(rig.Interrupted(), c.ends);
        EXPECT_EQ(rig.host.Passes() < 50, c.ends) << rig.host.Passes();
    }
}

TEST(MoviePlayer, AltF4IsSwallowedAndCloseStopsTheMovie) {
    Rig rig;
    rig.host.At(5, Message(kWmSysKeyDown, kVkF4));
    rig.host.At(10, Message(kWmClose));
    EXPECT_TRUE(rig.Play(OneSecondMovie()));
    EXPECT_LT(rig.host.Passes(), 50);
    // The close goes back to the queue for the main loop; the key went nowhere.
    EXPECT_TRUE(rig.host.dispatched.empty());
    EXPECT_EQ(rig.host.posted, std::vector<u32>{kWmClose});
    EXPECT_FALSE(rig.Interrupted());
}

TEST(MoviePlayer, QuitEndsTheMovieAndReachesTheMainLoop) {
    Rig rig;
    rig.host.At(5, Message(kWmQuit));
    EXPECT_TRUE(rig.Play(OneSecondMovie()));
    EXPECT_EQ(rig.host.posted, std::vector<u32>{kWmQuit});
}

TEST(MoviePlayer, SuffixesAndMissingEntries) {
    struct Case {
        const char* name;
        bool played;
    };
    const Case cases[] = {{"clip.mpg", true},     {"CLIP.MPG", true},  {"clip.Mpeg", true},
                          {"clip.avi", true},     {"clip.mp4", false}, {"clip", false},
                          {"clip.mpg.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        MovieRequest request;
        request.name = c.name;
        EXPECT_EQ(rig.Play(OneSecondMovie(), request), c.played);
    }
    Rig rig;
    MemoryReader empty;
    MovieRequest request;
    request.name = "absent.mpg";
    EXPECT_FALSE(PlayMovieFromReader(*rig.player, &empty, request, rig.host));
}

TEST(MoviePlayer, BrokenMoviesEndAtOnceWithALogLine) {
    const std::vector<u8>& good = OneSecondMovie();
    std::vector<u8> noise(2048, 0x47);
    struct Case {
        const char* name;
        std::vector<u8> file;
    };
    const Case cases[] = {
        {"noise", noise},
        {"header only", std::vector<u8>(good.begin(), good.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_FALSE(rig.Play(c.file));
        EXPECT_EQ(rig.host.Passes(), 0);
        ASSERT_FALSE(rig.log.empty());
    }
    // A stream cut short plays what is there and ends.
    Rig rig;
    EXPECT_TRUE(rig.Play(std::vector<u8>(good.begin(), good.begin() + good.size() / 2)));
    EXPECT_LT(rig.host.Passes(), 120);
}

TEST(MoviePlayer, ThroughTheMovieArchive) {
    const test::TestArchives archives({{kArchiveMov, {{"opening.mpg", OneSecondMovie()}}}});
    auto& set = const_cast<test::TestArchives&>(archives).Set();
    ASSERT_TRUE(archives.IsOpen());
    Rig rig;
    MovieRequest request;
    request.name = "opening.mpg";
    request.width = request.height = -1;
    EXPECT_TRUE(PlayMovieFromReader(*rig.player, set.Get(kArchiveMov), request, rig.host));
    EXPECT_EQ(rig.player->LastRun().picturesShown + rig.player->LastRun().picturesDropped, 25);
}

// The left half's colour of the movie picture on the top layer.
u32 LeftColourShown(const CLayerManager& layers) {
    const auto& shown = layers.Layers();
    if (shown.empty()) return 0;
    return shown.back()->GetDrawSurface()->GetPixel(20, 48) & 0x00FFFFFF;
}

bool Near(u32 a, u32 b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
            40)
            return false;
    return true;
}

// A seek early in a two-second movie jumps into its second half (blue) and the movie ends half
// a second later instead of two; in both containers.
TEST(MoviePlayer, SeekGoesOnFromThePositionInBothContainers) {
    for (const auto container :
         {MovieEncoding::Container::kMpegSystem, MovieEncoding::Container::kAvi}) {
        SCOPED_TRACE(static_cast<int>(container));
        test::TestMovieSpec recipe;
        recipe.frames = 50;
        recipe.container = container;
        Rig rig;
        EXPECT_FALSE(rig.player->Seek(0)) << "no movie plays";
        bool seeked = false;
        u32 before = 0;
        u32 after = 0;
        int seekPass = 0;
        rig.host.onIdle = [&](int pass) {
            if (pass == 10) {
                before = LeftColourShown(rig.layers);
                seeked = rig.player->Seek(1500000);
                seekPass = pass;
            }
            if (pass == 20) after = LeftColourShown(rig.layers);
        };
        MovieRequest request;
        request.name = container == MovieEncoding::Container::kAvi ? "clip.avi" : "clip.mpg";
        request.width = 160;
        request.height = 96;
        EXPECT_TRUE(rig.Play(test::MakeTestMovie(recipe), request));
        EXPECT_TRUE(seeked);
        EXPECT_TRUE(Near(before, test::TestMovieLeftColour(0, 50))) << std::hex << before;
        EXPECT_TRUE(Near(after, test::TestMovieLeftColour(49, 50))) << std::hex << after;
        // Half a second and a key frame's distance are left after the seek, not 1.9 seconds.
        EXPECT_LT(rig.host.Passes() - seekPass, 110);
        EXPECT_GT(rig.host.Passes() - seekPass, 20);
        EXPECT_FALSE(rig.Interrupted());
    }
}

// The loose-file entry point: a movie file in a folder, not in an archive.
TEST(MoviePlayer, PlaysALooseMovieFileFromAFolder) {
    test::TempDir folder;
    folder.Write("opening.mpg", OneSecondMovie());
    Rig rig;
    MovieRequest request;
    request.name = "opening.mpg";
    EXPECT_TRUE(PlayMovieFromFile(*rig.player, folder.path(), request, rig.host));
    EXPECT_EQ(rig.player->LastRun().picturesShown + rig.player->LastRun().picturesDropped, 25);
    request.name = "absent.mpg";
    EXPECT_FALSE(PlayMovieFromFile(*rig.player, folder.path(), request, rig.host));
    request.name = "opening.mpg";
    EXPECT_FALSE(PlayMovieFromFile(*rig.player, folder / "missing", request, rig.host));
}

// Is the tone heard at the stretch of the movie's time line that the wall clock gives, every
// second of it red (with the tone) or blue (without)? Stretches near a turn are not judged.
// The number of stretches from `fromUs` on heard otherwise.
int SoundOutOfStep(const std::vector<ScriptedHost::Heard>& heard, i64 fromUs) {
    int wrong = 0;
    for (const ScriptedHost::Heard& h : heard) {
        const i64 intoSecond = h.wallUs % 1000000;
        if (h.wallUs < fromUs || intoSecond < 150000 || intoSecond > 850000) continue;
        if (h.tone != (h.wallUs / 1000000 % 2 == 0)) ++wrong;
    }
    return wrong;
}

// Six seconds, red with the tone in the even seconds, blue without it in the odd ones.
test::TestMovieSpec SixSecondsOfTurns() {
    test::TestMovieSpec recipe;
    recipe.frames = 6 * recipe.framesPerSecond;
    recipe.colourRuns = 6;
    recipe.toneWithRed = true;
    return recipe;
}

// The movie at the test movies' own size; with the separate sound "turns.ogg" when asked.
MovieRequest SmallMovie(bool separateSound = false) {
    MovieRequest request;
    request.width = 160;
    request.height = 96;
    if (separateSound) request.soundName = "turns.ogg";
    return request;
}

// The same turns as a separate sound: six seconds of the tone in the even seconds.
std::vector<u8> SixSecondsOfToneTurns() {
    test::Pcm pcm = test::SineTone(6 * 44100, 2, 44100, 440, 8000);
    for (size_t frame = 0; frame < pcm.size() / 2; ++frame) {
        if (frame / 44100 % 2 == 1) pcm[2 * frame] = pcm[2 * frame + 1] = 0;
    }
    return test::EncodeVorbis(pcm, 2, 44100);
}

// Two seconds into the movie the program stands still for a second and a half: the main loop
// alone, the sound device playing on, or the whole program, the device held with it. From half
// a second after that, the pictures and the sound are the clock's again (the clock went on the
// whole time), and the movie ends at its six seconds. With the movie's own sound (".movie"), and
// with a separate sound from the music archive on a movie without sound (".movie2").
TEST(MoviePlayer, AfterTheProgramStoodStillThePicturesAndTheSoundAreTheClocksAgain) {
    constexpr i64 kHeldAtUs = 2000000;
    constexpr i64 kHeldUs = 1500000;
    const test::TestArchives archives({{kArchiveBgm, {{"turns.ogg", SixSecondsOfToneTurns()}}}});
    ASSERT_TRUE(archives.IsOpen());
    for (const bool separateSound : {false, true}) {
        for (const bool devicePlaysOn : {true, false}) {
            SCOPED_TRACE(std::string(separateSound ? "separate sound" : "own sound") +
                         (devicePlaysOn ? ", the main loop held" : ", the whole program held"));
            Rig rig;
            if (separateSound)
                rig.PlaySeparateSoundsFrom(const_cast<test::TestArchives&>(archives).Set());
            test::TestMovieSpec recipe = SixSecondsOfTurns();
            recipe.withSound = !separateSound;
            const MovieRequest request = SmallMovie(separateSound);
            bool held = false;
            int picturesJudged = 0;
            int picturesWrong = 0;
            rig.host.onIdle = [&](int) {
                const i64 now = rig.host.NowUs();
                if (!held && now >= kHeldAtUs) {
                    held = true;
                    if (devicePlaysOn)
                        rig.host.PlayFor(kHeldUs);
                    else
                        rig.host.HoldFor(kHeldUs);
                    return;
                }
                const i64 intoSecond = now % 1000000;
                if (!held || now < kHeldAtUs + kHeldUs + 500000 || intoSecond < 150000 ||
                    intoSecond > 850000)
                    return;
                // A separate sound started again leaves no channel behind.
                int channelsTaken = 0;
                for (int i = 0; rig.channels && i < SoundChannelTable::kChannelCount; ++i)
                    channelsTaken += rig.channels->Player(i) ? 1 : 0;
                EXPECT_LE(channelsTaken, 1);
                ++picturesJudged;
                const u32 shown = LeftColourShown(rig.layers);
                const u32 due = test::TestMovieLeftColour(static_cast<i32>(now / 40000), 150, 6);
                if (!Near(shown, due)) ++picturesWrong;
            };
            EXPECT_TRUE(rig.Play(test::MakeTestMovie(recipe), request));
            EXPECT_TRUE(held);
            EXPECT_GT(picturesJudged, 50);
            EXPECT_EQ(picturesWrong, 0) << "pictures behind the clock, of " << picturesJudged;
            EXPECT_EQ(SoundOutOfStep(rig.host.heard, kHeldAtUs + kHeldUs + 500000), 0);
            EXPECT_NEAR(static_cast<double>(rig.host.NowUs()), 6.0e6, 0.2e6)
                << "the movie ends at its length";
        }
    }
}

// A device whose clock runs a tenth faster or slower than the wall clock: the pictures follow the
// sound it plays, so the movie ends when its sound does, though the file gives its first sound
// only after more than a second of pictures (the clock runs on the wall clock until then).
TEST(MoviePlayer, ThePicturesFollowTheSoundThatComesLateInTheFile) {
    for (const double speed : {1.1, 0.9}) {
        SCOPED_TRACE(speed);
        Rig rig;
        rig.host.deviceSpeed = speed;
        int picturesWrong = 0;
        rig.host.onIdle = [&](int) {
            // The movie's time as the device has played it.
            const i64 played = static_cast<i64>(static_cast<double>(rig.host.NowUs()) * speed);
            const i64 intoSecond = played % 1000000;
            if (played < 1000000 || intoSecond < 150000 || intoSecond > 850000) return;
            const u32 due = test::TestMovieLeftColour(static_cast<i32>(played / 40000), 150, 6);
            if (!Near(LeftColourShown(rig.layers), due)) ++picturesWrong;
        };
        EXPECT_TRUE(rig.Play(test::MakeTestMovie(SixSecondsOfTurns()), SmallMovie()));
        EXPECT_EQ(picturesWrong, 0);
        EXPECT_NEAR(static_cast<double>(rig.host.NowUs()), 6.0e6 / speed, 0.15e6);
    }
}

// A loop inside the modal one (the popup menu over the movie) runs from one second to five of a
// two-second movie: the movie plays on in it, and at its end its sound ends, its own or a
// separate one that would go on longer, while its last picture stays until the loop is left.
TEST(MoviePlayer, AMovieThatEndsUnderALoopOfItsOwnFallsSilent) {
    const test::TestArchives archives({{kArchiveBgm, {{"turns.ogg", SixSecondsOfToneTurns()}}}});
    ASSERT_TRUE(archives.IsOpen());
    for (const bool separateSound : {false, true}) {
        SCOPED_TRACE(separateSound ? "separate sound" : "own sound");
        Rig rig;
        if (separateSound)
            rig.PlaySeparateSoundsFrom(const_cast<test::TestArchives&>(archives).Set());
        test::TestMovieSpec recipe;
        recipe.frames = 50;
        recipe.withSound = !separateSound;
        const MovieRequest request = SmallMovie(separateSound);
        bool pictureStayed = true;
        bool loopRan = false;
        rig.host.onIdle = [&](int) {
            if (loopRan || rig.host.NowUs() < 1000000) return;
            loopRan = true;
            while (rig.host.NowUs() < 5000000) {
                rig.player->KeepPlaying();
                rig.host.PlayFor(kPassUs);
                if (rig.layers.Layers().empty()) pictureStayed = false;
            }
        };
        EXPECT_TRUE(rig.Play(test::MakeTestMovie(recipe), request));
        EXPECT_TRUE(loopRan);
        EXPECT_TRUE(pictureStayed);
        int heardAfterTheEnd = 0;
        int heardBefore = 0;
        for (const ScriptedHost::Heard& h : rig.host.heard) {
            if (h.wallUs >= 2100000 && h.tone) ++heardAfterTheEnd;
            if (h.wallUs < 1900000 && h.tone) ++heardBefore;
        }
        EXPECT_GT(heardBefore, 50);
        EXPECT_EQ(heardAfterTheEnd, 0) << "10 ms stretches of sound after the movie's end";
        // Left at five seconds, the loop hands back a movie that is over.
        EXPECT_LT(rig.host.NowUs(), 5100000);
        EXPECT_FALSE(rig.Interrupted());
    }
}

}  // namespace
}  // namespace vosk
