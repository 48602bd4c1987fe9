// The music room over sound channels played by the test: times from each stream's own rate,
// selection and pages, the run through the table, stopping, the meter's start, the way back, and
// a room whose pictures are all missing.
#include <gtest/gtest.h>

#include <map>

#include "platform/VirtualKeys.h"
#include "tests/ui/MenuTestEnvironment.h"
#include "ui/MusicTrackTable.h"
#include "ui/SceneMusic.h"

namespace vosk {
namespace {

using uitest::MenuTestEnvironment;

// Channels that play nothing: the test sets positions, rates and ends.
struct FakeChannels {
    struct Channel {
        std::string name;
        i64 position = 0;
        i32 rate = 44100;
        bool fadingOut = false;
        VoiceLevelRecord* record = nullptr;
    };
    std::map<int, Channel> playing;
    std::vector<std::string> started;
    i32 rate = 44100;
    bool refuse = false;
    int next = 0;
};

class FakePlayback : public MusicPlayback {
  public:
    explicit FakePlayback(FakeChannels& channels) : c_(channels) {}
    int Play(const std::string& name) override {
        if (c_.refuse) return -1;
        const int channel = c_.next++ % 10;
        c_.playing[channel] = {name, 0, c_.rate, false, nullptr};
        c_.started.push_back(name);
        return channel;
    }
    bool HasPlayer(int channel) const override { return c_.playing.count(channel) > 0; }
    i64 Position(int channel) const override {
        return HasPlayer(channel) ? c_.playing.at(channel).position : -1;
    }
    i32 StreamRate(int channel) const override {
        return HasPlayer(channel) ? c_.playing.at(channel).rate : 0;
    }
    void FadeOut(int channel) override {
        if (HasPlayer(channel)) c_.playing[channel].fadingOut = true;
    }
    void Attach(int channel, VoiceLevelRecord* record) override {
        if (HasPlayer(channel)) c_.playing[channel].record = record;
    }

  private:
    FakeChannels& c_;
};

// Digit strips whose cell d has the colour 0xFF0000dd + 1, so the digits drawn can be read back.
constexpr i32 kLargeCell = 32;
constexpr i32 kSmallCell = 16;
u32 DigitColour(i32 x, i32 cell) {
    return 0xFF000000u | static_cast<u32>(x / cell + 1);
}

class MusicRoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t.archive.AddSolid("music1.png", 1024, 640, 0xFF101010);
        t.archive.AddSolid("music1Over.png", 1024, 640, 0xFF202020);
        t.archive.AddSolid("music2.png", 1024, 640, 0xFF303030);
        t.archive.AddSolid("music2Over.png", 1024, 640, 0xFF404040);
        t.archive.Add("musicLargeFont.png", 11 * kLargeCell, 48,
                      [](i32 x, i32) { return DigitColour(x, kLargeCell); });
        t.archive.Add("musicSmallFont.png", 11 * kSmallCell, 16,
                      [](i32 x, i32) { return DigitColour(x, kSmallCell); });
        t.archive.AddSolid("musicNote.png", 10, 15, 0xFFFFFF00);
        t.archive.Install();
    }

    std::unique_ptr<SceneMusic> Build() {
        auto room = std::make_unique<SceneMusic>(t.Env(), std::make_unique<FakePlayback>(sound));
        t.Open(*room);
        return room;
    }
    // One frame in which the clock advanced by `ticks`.
    bool Frame(SceneMusic& room, u32 ticks = 1) {
        t.ticks += ticks;
        return room.Update();
    }
    // The digit shown in the cell at (x, y) of the overlay; 10 is the blank cell.
    static int DigitAt(const SceneMusic& room, i32 x, i32 y) {
        return static_cast<int>(room.Overlay().GetPixel(x + 2, y + 2) & 0xFF) - 1;
    }
    static std::string TimeShown(const SceneMusic& room) {
        auto d = [&room](i32 x) { return std::to_string(DigitAt(room, x, 81)); };
        return d(769) + d(769 + kLargeCell) + ":" + d(865) + d(865 + kLargeCell);
    }
    FakeChannels::Channel& Playing(const SceneMusic& room) {
        return sound.playing.at(room.GetChannel());
    }

    MenuTestEnvironment t;
    FakeChannels sound;
};

TEST_F(MusicRoomTest, TimesFollowTheStreamsOwnRate) {
    struct Case {
        i32 rate;
        i64 frames;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {44100, 0, "00:00"},
        {44100, 44100 * 61, "01:01"},
        {22050, 22050 * 75 + 22049, "01:15"},
        {48000, 48000LL * 3599, "59:59"},
        {32000, 32000LL * 754, "12:34"},
        {0, 123456, "00:00"},  // a stream without a rate shows no time rather than failing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        sound = {};
        sound.rate = c.rate;
        auto room = Build();
        room->PlayTrack(2, -1);
        ASSERT_TRUE(room->IsPlaying());
        Playing(*room).position = c.frames;
        ASSERT_TRUE(Frame(*room));
        EXPECT_EQ(TimeShown(*room), c.shown);
        // Track 3 of the table: the number shows one digit after a blank tens cell.
        EXPECT_EQ(DigitAt(*room, 896, 39), 10);
        EXPECT_EQ(DigitAt(*room, 896 + kSmallCell, 39), 3);
    }
}

TEST_F(MusicRoomTest, ANewTrackShowsZeroAndItsNumber) {
    auto room = Build();
    room->ShowPage(1);
    room->PlayTrack(5, -1);
    EXPECT_EQ(sound.started.back(), MusicTrackName(21));
    Playing(*room).position = 44100 * 10;
    Frame(*room);
    EXPECT_EQ(TimeShown(*room), "00:10");
    EXPECT_EQ(DigitAt(*room, 896, 39), 2);
    EXPECT_EQ(DigitAt(*room, 896 + kSmallCell, 39), 2);
    const int old = room->GetChannel();
    room->PlayTrack(0, 0);
    EXPECT_TRUE(sound.playing.at(old).fadingOut);
    EXPECT_EQ(sound.playing.at(old).record, nullptr);
    Frame(*room);
    EXPECT_EQ(TimeShown(*room), "00:00");
    EXPECT_EQ(DigitAt(*room, 896 + kSmallCell, 39), 1);
}

TEST_F(MusicRoomTest, AnEndedTrackIsFollowedByTheNextThroughTheTable) {
    struct Case {
        int track;  // table index that ends
        int next;
    };
    const std::vector<Case> cases = {{0, 1}, {15, 16}, {31, 0}, {32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        sound = {};
        auto room = Build();
        room->PlayTrack(c.track % 16, c.track / 16);
        ASSERT_EQ(room->GetCurrentTrack(), c.track);
        Frame(*room);
        sound.playing.erase(room->GetChannel());  // reaped by the channel table
        Frame(*room);
        EXPECT_EQ(room->GetCurrentTrack(), c.next);
        EXPECT_EQ(sound.started.back(), MusicTrackName(c.next));
        EXPECT_TRUE(room->IsPlaying());
    }
}

TEST_F(MusicRoomTest, SelectionStepsOverPagesAndWraps) {
    auto room = Build();
    ASSERT_EQ(room->GetPage(), 0);
    ASSERT_EQ(room->GetSelectedRow(), 0);  // selected when the opening fade ended
    room->OnKeyDown(kVkUp, 0);
    EXPECT_EQ(room->GetPage(), 1);
    EXPECT_EQ(room->GetSelectedRow(), 15);
    room->OnKeyDown(kVkDown, 0);
    EXPECT_EQ(room->GetPage(), 0);
    EXPECT_EQ(room->GetSelectedRow(), 0);
    room->OnKeyDown(kVkDown, 0);
    EXPECT_EQ(room->GetSelectedRow(), 1);
    // A page change moves the selection to the first row.
    room->OnKeyDown(kVkRight, 0);
    EXPECT_EQ(room->GetPage(), 1);
    EXPECT_EQ(room->GetSelectedRow(), 0);
    room->OnKeyDown(kVkLeft, 0);
    EXPECT_EQ(room->GetPage(), 0);
    EXPECT_EQ(room->GetSelectedRow(), 0);
    EXPECT_FALSE(room->OnKeyDown('A', 0));
}

TEST_F(MusicRoomTest, ClicksSelectPlayAndStop) {
    auto room = Build();
    Frame(*room);
    // A click on the fourth row selects it; a double click plays it.
    room->OnMouse(300, 34 + 32 * 3 + 5, 1, 0);
    EXPECT_EQ(room->GetSelectedRow(), 3);
    room->OnMouse(300, 34 + 32 * 3 + 5, 2, 0);
    EXPECT_EQ(room->GetCurrentTrack(), 3);
    // Buttons act in the next frame in which the clock advanced.
    MenuTestEnvironment::Click(*room, 900, 180);  // Next, while playing: plays the next track
    EXPECT_EQ(room->GetCurrentTrack(), 3);
    EXPECT_TRUE(room->Update());  // the clock did not advance
    EXPECT_EQ(room->GetCurrentTrack(), 3);
    Frame(*room);
    EXPECT_EQ(room->GetCurrentTrack(), 4);
    MenuTestEnvironment::Click(*room, 840, 180);  // Stop
    Frame(*room);
    EXPECT_FALSE(room->IsPlaying());
    EXPECT_EQ(room->GetChannel(), -1);
    // Space with nothing playing is taken and does nothing.
    const size_t started = sound.started.size();
    EXPECT_TRUE(room->OnKeyDown(kVkSpace, 0));
    EXPECT_EQ(sound.started.size(), started);
}

TEST_F(MusicRoomTest, EnterWithoutASelectionOnlyStops) {
    // Before the opening fade ends no row is selected.
    SceneMusic room(t.Env(), std::make_unique<FakePlayback>(sound));
    ASSERT_EQ(room.GetSelectedRow(), -1);
    room.PlayTrack(1, -1);
    const int channel = room.GetChannel();
    EXPECT_TRUE(room.OnKeyDown(kVkReturn, 0));
    EXPECT_TRUE(sound.playing.at(channel).fadingOut);
    EXPECT_EQ(room.GetChannel(), -1);
    EXPECT_EQ(sound.started.size(), 1u);
}

TEST_F(MusicRoomTest, TheMeterWaitsForAFullRingAndStopClearsIt) {
    auto room = Build();
    room->PlayTrack(0, -1);
    VoiceLevelRecord* record = Playing(*room).record;
    ASSERT_EQ(record, &room->LevelRecord());
    ASSERT_EQ(record->ringSize, SceneMusic::kRingBytes);
    // A loud square wave, short of a whole ring.
    for (i32 i = 0; i < record->ringSize; i += 2) {
        record->ring[i] = 0x00;
        record->ring[i + 1] = (i / 64) % 2 ? 0x70 : 0x90;
    }
    record->ringTotal = SceneMusic::kRingBytes - 2;
    Frame(*room);
    EXPECT_FALSE(room->Meter().IsPrepared());
    const Rect meter = LevelMeter::kArea;
    EXPECT_EQ(room->Overlay().GetPixel(meter.left, meter.top + 10), 0u);
    record->ringTotal = SceneMusic::kRingBytes;
    Frame(*room);
    EXPECT_TRUE(room->Meter().IsPrepared());
    EXPECT_NE(room->Overlay().GetPixel(meter.left, meter.top + 10), 0u);
    room->StopTrack();
    Frame(*room);
    EXPECT_EQ(room->Overlay().GetPixel(meter.left, meter.top + 10), 0u);
    EXPECT_EQ(room->Overlay().GetPixel(770, 90), 0u);
}

TEST_F(MusicRoomTest, ExitAndRightClickGoBackToTheExtras) {
    auto room = Build();
    MenuTestEnvironment::Click(*room, 900, 590);
    Frame(*room);
    EXPECT_TRUE(t.PendingIs(MenuTarget::Memories));
    t.pending.reset();
    EXPECT_TRUE(room->OnRightClick());
    EXPECT_TRUE(t.PendingIs(MenuTarget::Memories));
    // The closing fade stops the track and runs to its end.
    room->PlayTrack(0, -1);
    const int channel = room->GetChannel();
    EXPECT_FALSE(room->Finish());
    EXPECT_TRUE(sound.playing.at(channel).fadingOut);
    t.ticks = 26;
    EXPECT_TRUE(room->Finish());
}

TEST_F(MusicRoomTest, WithoutPicturesOrTracksTheRoomStillRuns) {
    MenuTestEnvironment bare;
    bare.archive.Install();
    sound.refuse = true;  // no track can be opened
    SceneMusic room(bare.Env(), std::make_unique<FakePlayback>(sound));
    ASSERT_TRUE(room.IsReady());
    bare.Open(room);
    room.PlayTrack(0, -1);
    EXPECT_EQ(room.GetChannel(), -1);
    EXPECT_FALSE(room.IsPlaying());
    bare.ticks += 1;
    EXPECT_TRUE(room.Update());
    room.OnKeyDown(kVkDown, 0);
    room.OnKeyDown(kVkRight, 0);
    bare.ticks += 1;
    EXPECT_TRUE(room.Update());
    EXPECT_TRUE(bare.messages.empty());
}

TEST_F(MusicRoomTest, TheNoteMarkFollowsThePlayingTrackAcrossPages) {
    auto room = Build();
    const auto noteShown = [&room](int row) {
        return room->Overlay().GetPixel(100, 41 + 32 * row) == 0xFFFFFF00u;
    };
    room->PlayTrack(2, -1);
    Frame(*room);
    EXPECT_TRUE(noteShown(2));
    room->NextPage();
    Frame(*room);
    EXPECT_FALSE(noteShown(2)) << "track 3 is not on the second page";
    room->ShowPage(1);  // already shown: nothing happens
    room->PrevPage();
    Frame(*room);
    EXPECT_TRUE(noteShown(2));
    room->StopTrack();
    Frame(*room);
    EXPECT_FALSE(noteShown(2));
}

TEST_F(MusicRoomTest, TheModeButtonIsNeverOffered) {
    auto room = Build();
    Frame(*room);
    EXPECT_FALSE(room->ButtonAt(SceneMusic::kMode).IsEnabled());
    MenuTestEnvironment::Click(*room, 200, 590);
    Frame(*room);
    EXPECT_EQ(room->GetPage(), 0);
    // The third page still works when asked for directly, and "Next" leaves it for the first.
    room->ShowPage(2);
    EXPECT_EQ(room->GetPage(), 2);
    room->SelectNext();
    EXPECT_EQ(room->GetPage(), 0);
}

}  // namespace
}  // namespace vosk
