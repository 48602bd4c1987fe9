#include <gtest/gtest.h>

#include <deque>

#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "platform/VirtualKeys.h"
#include "sound/MoviePlayer.h"
#include "sound/MovieScreen.h"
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
        nowUs_ += kPassUs;
        if (device_) test::Pull(*device_, static_cast<u32>(44100 * kPassUs / 1000000));
        if (onIdle) onIdle(passes_);
        // A loop that never ends fails the test instead of hanging it.
        if (passes_ > 5000) ADD_FAILURE() << "the movie never ended";
    }
    i64 NowUs() const { return nowUs_; }
    int Passes() const { return passes_; }

    std::vector<u32> dispatched;
    std::vector<u32> posted;
    std::function<void(int)> onIdle;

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
    std::unique_ptr<MoviePlayer> player;

    explicit Rig(bool withSound = true) {
        if (withSound) {
            EXPECT_TRUE(device.InitWithoutOutput());
        }
        MoviePlayerEnvironment env;
        env.layers = &layers;
        env.sound = withSound ? &device : nullptr;
        env.gameVariables = &variables;
        env.wallClockUs = [this] { return host.NowUs(); };
        env.log = [this](const std::string& line) { log.push_back(line); };
        player = std::make_unique<MoviePlayer>(env);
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

}  // namespace
}  // namespace vosk
