/*
 * Checks MsgSubCmd, which parses a comma separated text into a kind, a start time, a layer id and
 * arguments, and MsgSubCmdManager, which runs a list of such commands against character layers
 * reached through a host. FakeLayers keeps layers in a map keyed by serial and only records moves,
 * so a move lasts until the test or a forced Execute calls EndMove. Host hands those layers out
 * only once they exist or are asked to be created. Each test reads texts at one clock value, then
 * advances the shared counter and checks when Execute reports finished and what it did to the
 * layers.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ui/MsgSubCmdLayers.h"
#include "ui/MsgSubCmdManager.h"

namespace vosk {
namespace {

// Character layers held by id, each with a serial; a move completes when the test says so.
class FakeLayers : public MsgSubCmdLayers {
  public:
    // One layer's state: a move sets the target position at once and holds the opacity in
    // moveOpacity until EndMove applies it.
    struct Layer {
        i32 id = 0;
        bool visible = false;
        Point position;
        i32 alpha = 255;
        bool moving = false;
        i32 moveTicks = 0;
        i32 moveOpacity = 0;
        bool override = false;
        std::string picture;
    };

    // Serials start at 100 and only grow, so 0 never names a layer and a replacement never gets an
    // old serial back; a new layer starts hidden at alpha 255.
    i32 Add(i32 id, Point at = {}, const std::string& picture = "face1") {
        const i32 serial = nextSerial++;
        Layer& layer = layers[serial];
        layer.id = id;
        layer.position = at;
        layer.picture = picture;
        return serial;
    }
    Layer* Get(i32 serial) {
        const auto it = layers.find(serial);
        return it == layers.end() ? nullptr : &it->second;
    }
    // Gives the lowest serial holding the id, since the map is ordered by serial, or 0 when no
    // layer has it.
    i32 SerialOf(i32 id) const {
        for (const auto& [serial, layer] : layers) {
            if (layer.id == id) return serial;
        }
        return 0;
    }

    i32 FindById(i32 id) override { return SerialOf(id); }
    bool HasSerial(i32 serial) override { return Get(serial) != nullptr; }
    void SetVisible(i32 serial, bool visible) override {
        if (Layer* l = Get(serial)) l->visible = visible;
    }
    void ShowLayerAt(i32 serial, i32 x, i32 y) override {
        if (Layer* l = Get(serial)) {
            l->visible = true;
            l->position = {x, y};
        }
    }
    Point GetPosition(i32 serial) override {
        Layer* l = Get(serial);
        return l ? l->position : Point{};
    }
    // The position lands at once and the layer stays moving; the opacity waits for EndMove.
    void MoveLayer(i32 serial, Point to, i32 ticks, i32 opacity) override {
        if (Layer* l = Get(serial)) {
            l->position = to;
            l->moving = true;
            l->moveTicks = ticks;
            l->moveOpacity = opacity;
        }
    }
    bool IsMoving(i32 serial) override {
        Layer* l = Get(serial);
        return l && l->moving;
    }
    // Ends only a running move, so a second call keeps the alpha already set.
    void EndMove(i32 serial) override {
        if (Layer* l = Get(serial); l && l->moving) {
            l->moving = false;
            l->alpha = l->moveOpacity;
        }
    }
    i32 GetAlpha(i32 serial) override {
        Layer* l = Get(serial);
        return l ? l->alpha : 0;
    }
    void SetAlpha(i32 serial, i32 alpha) override {
        if (Layer* l = Get(serial)) l->alpha = alpha;
    }
    // The picture name "missing" is the one that fails to load: it returns serial 0 and adds no
    // layer.
    i32 LoadChar(i32 id, const std::string& picture) override {
        if (picture == "missing") return 0;
        return Add(id, {}, picture);
    }
    void SetUsingOverride(i32 serial, bool on) override {
        if (Layer* l = Get(serial)) l->override = on;
    }
    // Erases every layer carrying the id, continuing from the iterator that erase returns.
    void ClearCharLayers(i32 id) override {
        for (auto it = layers.begin(); it != layers.end();) {
            it = it->second.id == id ? layers.erase(it) : std::next(it);
        }
    }
    void ChangeId(i32 serial, i32 id) override {
        if (Layer* l = Get(serial)) l->id = id;
    }

    std::map<i32, Layer> layers;
    i32 nextSerial = 100;
};

class Host : public MsgSubCmdHost {
  public:
    // Creating is one way: after a call with create true the layers stay reachable on every later
    // call.
    MsgSubCmdLayers* CharLayers(bool create) override {
        if (create) exists = true;
        return exists ? &layers : nullptr;
    }
    bool exists = true;
    FakeLayers layers;
};

struct ParseCase {
    const char* text;
    MsgSubCmd::Kind kind;
    i64 startTime;  // with the clock at 1000
    i32 id;
    i32 x, y, time, opacity;
    bool visible;
    const char* picture;
};

TEST(MsgSubCmdTest, ParsesEachCommandWord) {
    // The command word matches in any case; a non-numeric field reads as 0 and a number keeps its
    // leading digits ("7y" gives 7). A flag is true for "t" or a nonzero number, false otherwise,
    // even when empty. The start time is the clock plus the delay, so "vis,-40,3,1" starts at 960.
    // Opacity is -1 except for load, where it stays 255 unless the sixth field is numeric ("@7"
    // leaves 255). The picture keeps its spaces.
    const ParseCase cases[] = {
        {"vis,0,3,t", MsgSubCmd::kVis, 1000, 3, 0, 0, 0, -1, true, ""},
        {"vis,50,3,0", MsgSubCmd::kVis, 1050, 3, 0, 0, 0, -1, false, ""},
        {"VIS,0,3,T", MsgSubCmd::kVis, 1000, 3, 0, 0, 0, -1, true, ""},
        {"vis,0,3,9x", MsgSubCmd::kVis, 1000, 3, 0, 0, 0, -1, true, ""},
        {"vis,0,3,f", MsgSubCmd::kVis, 1000, 3, 0, 0, 0, -1, false, ""},
        {"vis,0,3,", MsgSubCmd::kVis, 1000, 3, 0, 0, 0, -1, false, ""},
        {"vis,-40,3,1", MsgSubCmd::kVis, 960, 3, 0, 0, 0, -1, true, ""},
        {"pos,@,2,100,200", MsgSubCmd::kPos, 1000, 2, 100, 200, 0, -1, false, ""},
        {"pos,x,@,-5,7y", MsgSubCmd::kPos, 1000, 0, -5, 7, 0, -1, false, ""},
        {"pos, 20,2,@a,b", MsgSubCmd::kPos, 1020, 2, 0, 0, 0, -1, false, ""},
        {"trans,10,1,30,128", MsgSubCmd::kTrans, 1010, 1, 0, 0, 30, 128, false, ""},
        {"trans,0,1,@,@", MsgSubCmd::kTrans, 1000, 1, 0, 0, 0, 0, false, ""},
        {"LOAD,0,1,face2", MsgSubCmd::kLoad, 1000, 1, 0, 0, 0, 255, false, "face2"},
        {"load,0,1,face2,40", MsgSubCmd::kLoad, 1000, 1, 0, 0, 40, 255, false, "face2"},
        {"load,0,1,face2,40,@7", MsgSubCmd::kLoad, 1000, 1, 0, 0, 40, 255, false, "face2"},
        {"load,0,1,face2,,90", MsgSubCmd::kLoad, 1000, 1, 0, 0, 0, 90, false, "face2"},
        {"load,0,1, face2 ", MsgSubCmd::kLoad, 1000, 1, 0, 0, 0, 255, false, " face2 "},
    };
    // Every case is read with the counter at 1000, the base of the expected start times.
    std::atomic<u32> ticks{1000};
    for (const ParseCase& c : cases) {
        MsgSubCmd command(nullptr, ticks, c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(command.GetKind(), c.kind);
        EXPECT_FALSE(command.IsFinished());
        EXPECT_EQ(command.GetStartTime(), c.startTime);
        EXPECT_EQ(command.GetLayerId(), c.id);
        EXPECT_EQ(command.GetX(), c.x);
        EXPECT_EQ(command.GetY(), c.y);
        EXPECT_EQ(command.GetTime(), c.time);
        EXPECT_EQ(command.GetOpacity(), c.opacity);
        EXPECT_EQ(command.GetVisible(), c.visible);
        EXPECT_EQ(command.GetPicture(), c.picture);
    }
}

TEST(MsgSubCmdTest, RefusedTextsGiveFinishedCommandsThatDoNothing) {
    // Each text lacks a field its word needs, names no known word, or has a space inside the word;
    // the layer with id 2 shows that none of them moves anything.
    const char* cases[] = {"pos,0,2,100",  "vis,0,3", "trans,0,1,30", "load,0,1",
                           "move,0,1,2,3", "",        "vis",          "v is,0,1,1"};
    std::atomic<u32> ticks{0};
    Host host;
    const i32 serial = host.layers.Add(2, {5, 6});
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        MsgSubCmd command(&host, ticks, text);
        // Parsing again still refuses the text, and the refused command counts as started and
        // finished, so Execute returns true at once without acting.
        EXPECT_FALSE(command.Parse(text));
        EXPECT_EQ(command.GetKind(), MsgSubCmd::kNone);
        EXPECT_TRUE(command.IsStarted());
        EXPECT_TRUE(command.IsFinished());
        EXPECT_TRUE(command.Execute(false));
        EXPECT_FALSE(command.HasActed());
    }
    EXPECT_EQ(host.layers.Get(serial)->position, (Point{5, 6}));
}

// When each command acts, as the clock moves on: ticks at which Execute runs -> the first tick
// at which it reported finished (-1: never within the run).
struct TimingCase {
    const char* text;
    std::vector<u32> ticks;
    i32 finishedAt;
};

TEST(MsgSubCmdTest, DelaysCountFromTheMomentTheTextWasRead) {
    // The trans case is read at 100, so it starts at 110. The call at 110 starts the move, 111
    // finds it still running, and at 112 the loop ends the move before Execute, which then reports
    // finished. The second vis case shows that a command acts on the first call at or after its
    // time (200 for 150), not only exactly at it.
    const TimingCase cases[] = {
        {"vis,0,3,t", {100}, 100},
        {"vis,50,3,0", {100, 149, 150}, 150},
        {"vis,50,3,0", {100, 120, 200}, 200},
        {"pos,@,3,1,2", {100}, 100},
        {"vis,-30,3,1", {100}, 100},
        // The fade starts at its time and ends once the layer stops moving (the fake stops it
        // at the third call).
        {"trans,10,3,20,0", {100, 110, 111, 112}, 112},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.text);
        Host host;
        const i32 serial = host.layers.Add(3);
        std::atomic<u32> ticks{c.ticks.front()};
        MsgSubCmd command(&host, ticks, c.text);
        i32 finishedAt = -1;
        int calls = 0;
        for (u32 t : c.ticks) {
            ticks = t;
            // Counts the calls that find the layer moving and ends the move on the second, so the
            // fade finishes between calls rather than on the call that started it.
            if (host.layers.Get(serial)->moving && ++calls == 2) host.layers.EndMove(serial);
            if (command.Execute(false)) {
                finishedAt = static_cast<i32>(t);
                break;
            }
        }
        EXPECT_EQ(finishedAt, c.finishedAt);
    }
}

TEST(MsgSubCmdTest, VisAndPosActOnTheLayerThatHadTheIdWhenRead) {
    Host host;
    const i32 first = host.layers.Add(3);
    std::atomic<u32> ticks{0};
    MsgSubCmdManager list(&host, &ticks);
    // Both commands resolve id 3 to a serial when added, so after the id passes to a new layer
    // they still act on the first one.
    list.Add("vis,10,3,t");
    list.Add("pos,10,3,40,50");
    // Another layer takes the id before the commands act.
    host.layers.ChangeId(first, 9);
    const i32 second = host.layers.Add(3);
    // At tick 0 both still wait for tick 10, so nothing finishes or acts.
    EXPECT_FALSE(list.ExecuteAll(false));
    EXPECT_FALSE(list.HasActed());
    ticks = 10;
    EXPECT_TRUE(list.ExecuteAll(false));
    EXPECT_TRUE(list.HasActed());
    EXPECT_TRUE(host.layers.Get(first)->visible);
    EXPECT_EQ(host.layers.Get(first)->position, (Point{40, 50}));
    EXPECT_FALSE(host.layers.Get(second)->visible);
}

TEST(MsgSubCmdTest, CommandsForLayersThatDoNotExistFinish) {
    Host host;
    std::atomic<u32> ticks{0};
    MsgSubCmdManager list(&host, &ticks);
    for (const char* text : {"vis,0,4,t", "pos,0,4,1,1", "trans,0,4,10,0", "load,0,4,face2"})
        list.Add(text);
    // No layer has id 4, so every command finishes on the first run without acting, and the load
    // creates no layer of its own.
    EXPECT_TRUE(list.ExecuteAll(false));
    EXPECT_FALSE(list.HasActed());
    EXPECT_TRUE(host.layers.layers.empty());
}

TEST(MsgSubCmdTest, WithoutCharacterLayersEveryCommandFinishesAtItsTime) {
    std::atomic<u32> ticks{0};
    // With no host there are no layers to act on, yet each command still waits for its start: the
    // load at 0 is done at once, the trans only at 20.
    MsgSubCmdManager list(nullptr, &ticks);
    list.Add("trans,20,1,100,0");
    list.Add("load,0,1,face2,50");
    EXPECT_TRUE(list.HasCommands());
    EXPECT_FALSE(list.ExecuteAll(false));
    ticks = 20;
    EXPECT_TRUE(list.ExecuteAll(false));
}

TEST(MsgSubCmdTest, TransFadesFromWhereTheLayerStands) {
    Host host;
    const i32 serial = host.layers.Add(1, {30, 40});
    std::atomic<u32> ticks{0};
    // Trans moves the layer to where it already stands, so only the opacity changes; time 25 and
    // opacity 64 pass to the move unchanged.
    MsgSubCmd command(&host, ticks, "trans,0,1,25,64");
    EXPECT_FALSE(command.Execute(false));
    const FakeLayers::Layer& layer = *host.layers.Get(serial);
    EXPECT_TRUE(layer.moving);
    EXPECT_EQ(layer.position, (Point{30, 40}));
    EXPECT_EQ(layer.moveTicks, 25);
    EXPECT_EQ(layer.moveOpacity, 64);
    EXPECT_FALSE(command.Execute(false));
    // A forced Execute ends the running move, which applies opacity 64.
    EXPECT_TRUE(command.Execute(true));
    EXPECT_FALSE(layer.moving);
    EXPECT_EQ(layer.alpha, 64);
}

TEST(MsgSubCmdTest, LoadReplacesThePictureAtOnceWithoutTime) {
    Host host;
    const i32 old = host.layers.Add(1, {200, 10});
    std::atomic<u32> ticks{0};
    MsgSubCmd command(&host, ticks, "LOAD,0,1,face2");
    // With no time given the load finishes in one call: the old layer is cleared and the new
    // picture takes its id and position, shown at full opacity without override.
    EXPECT_TRUE(command.Execute(false));
    EXPECT_EQ(host.layers.Get(old), nullptr);
    const i32 now = host.layers.SerialOf(1);
    ASSERT_NE(now, 0);
    const FakeLayers::Layer& layer = *host.layers.Get(now);
    EXPECT_EQ(layer.picture, "face2");
    EXPECT_EQ(layer.position, (Point{200, 10}));
    EXPECT_TRUE(layer.visible);
    EXPECT_EQ(layer.alpha, 255);
    EXPECT_FALSE(layer.override);
    EXPECT_EQ(host.layers.layers.size(), 1u);
}

TEST(MsgSubCmdTest, LoadCrossFadesOverTimeUnderATemporaryId) {
    Host host;
    const i32 old = host.layers.Add(1, {200, 10});
    std::atomic<u32> ticks{0};
    // With time 40 and opacity 200 the new picture loads under id 2 in this run, with override on,
    // and fades in while the old layer stays. Only once its move ends does the command clear the
    // old layer, give id 1 to the incoming one and turn the override off.
    MsgSubCmd command(&host, ticks, "load,0,1,face2,40,200");
    EXPECT_FALSE(command.Execute(false));
    const i32 incoming = host.layers.SerialOf(2);
    ASSERT_NE(incoming, 0);
    EXPECT_TRUE(host.layers.Get(incoming)->override);
    EXPECT_TRUE(host.layers.Get(incoming)->moving);
    EXPECT_EQ(host.layers.Get(incoming)->moveTicks, 40);
    EXPECT_FALSE(command.Execute(false));
    // Ending the move here makes the next Execute the one that swaps the layers.
    host.layers.EndMove(incoming);
    EXPECT_TRUE(command.Execute(false));
    EXPECT_EQ(host.layers.Get(old), nullptr);
    EXPECT_EQ(host.layers.SerialOf(1), incoming);
    EXPECT_FALSE(host.layers.Get(incoming)->override);
    EXPECT_EQ(host.layers.Get(incoming)->alpha, 200);
}

TEST(MsgSubCmdTest, LoadOfAMissingPictureReplacesNothing) {
    Host host;
    const i32 old = host.layers.Add(1);
    std::atomic<u32> ticks{0};
    // A picture that fails to load ends the command at once, and the old layer keeps its id and
    // serial.
    MsgSubCmd command(&host, ticks, "load,0,1,missing,40");
    EXPECT_TRUE(command.Execute(false));
    EXPECT_EQ(host.layers.SerialOf(1), old);
    EXPECT_EQ(host.layers.layers.size(), 1u);
}

TEST(MsgSubCmdTest, ForceCompletesEveryCommandInOneCall) {
    Host host;
    const i32 a = host.layers.Add(1);
    const i32 b = host.layers.Add(3);
    std::atomic<u32> ticks{0};
    MsgSubCmdManager list(&host, &ticks);
    // At tick 0 the vis (due at 500) and the load (due at 100) have not started, and the trans
    // runs for 300 ticks, so only a forced run completes them; the unparsed "bogus" finishes
    // either way.
    list.Add("vis,500,3,1");
    list.Add("trans,0,1,300,10");
    list.Add("load,100,3,face9,300");
    list.Add("bogus");
    EXPECT_FALSE(list.ExecuteAll(false));
    // Forcing lands every change in one call: the fade's opacity applies, and the load swaps
    // pictures without leaving the new layer moving.
    EXPECT_TRUE(list.ExecuteAll(true));
    EXPECT_FALSE(host.layers.Get(a)->moving);
    EXPECT_EQ(host.layers.Get(a)->alpha, 10);
    EXPECT_EQ(host.layers.Get(b), nullptr);
    const i32 replaced = host.layers.SerialOf(3);
    ASSERT_NE(replaced, 0);
    EXPECT_EQ(host.layers.Get(replaced)->picture, "face9");
    EXPECT_FALSE(host.layers.Get(replaced)->moving);
}

TEST(MsgSubCmdTest, DestroyingTheListLandsEveryChange) {
    Host host;
    const i32 serial = host.layers.Add(5);
    std::atomic<u32> ticks{0};
    {
        MsgSubCmdManager list(&host, &ticks);
        // The pos is due only at 900, yet leaving the scope applies it, so destroying the manager
        // completes pending commands.
        list.Add("pos,900,5,7,8");
    }
    EXPECT_EQ(host.layers.Get(serial)->position, (Point{7, 8}));
}

TEST(MsgSubCmdTest, TheFirstCommandToActMakesTheCharacterLayers) {
    Host host;
    host.exists = false;
    std::atomic<u32> ticks{0};
    MsgSubCmdManager list(&host, &ticks);
    list.Add("vis,0,1,t");
    // While the host has no layers, Add leaves the serial at 0 and creates nothing; the first
    // ExecuteAll asks for the layers to be created.
    EXPECT_EQ(list.Commands()[0]->GetLayerSerial(), 0);
    EXPECT_FALSE(host.exists);
    EXPECT_TRUE(list.ExecuteAll(false));
    EXPECT_TRUE(host.exists);
}

}  // namespace
}  // namespace vosk
