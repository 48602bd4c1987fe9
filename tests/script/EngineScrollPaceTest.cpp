// The scrolls' pace through the engine, from packed scripts: the device presentation steps the
// sideways, two-axis, foreground and accelerated scrolls at every frame and the up-and-down scroll
// at its draw interval, the processor's presentation every scroll at the interval; a scroll of
// speed 0 keeps the view where it is until a click takes it to its target, and a save made
// meanwhile brings back the view the screen showed.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;

class EngineScrollPaceTest : public test::EngineStageFixture {
  protected:
    EngineScrollPaceTest() {
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sky.png", test::PatternPng(kW, kH, 1));
        // Room to scroll both ways.
        backgrounds.reader.Put("wide.png", test::PatternPng(2048, kH + 300, 2));
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { log.push_back(line); };
        };
    }
    // Whether a line of the log holds `text`.
    bool Logged(const std::string& text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    ~EngineScrollPaceTest() override { engine.reset(); }

    // Both views, background then foreground.
    struct Views {
        Point background, foreground;
        bool operator==(const Views&) const = default;
    };
    Views Shown() const {
        const ViewOffsets view = engine->GetViewOffsets();
        return {{view.bgX, view.bgY}, {view.fgX, view.fgY}};
    }
    Views Saved() const {
        const ScriptEngineContext& context = *engine->GetContext();
        return {{context.stageBGX, context.stageBGY}, {context.stageFGX, context.stageFGY}};
    }
    // Saves now, loads `path` back and runs until its line waits for a click.
    void Load(const std::string& path) {
        ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag)) << engine->GetSaveError();
        ASSERT_TRUE(RunUntil(kStateClick));
    }
    std::string Save(const std::string& name) {
        const std::string path = saves.path() + "/" + name;
        EXPECT_TRUE(engine->SaveGame(path, kSaveTag, name, -1)) << engine->GetSaveError();
        return path;
    }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    LayerDoubleBuffer doubleBuffer{layers};
    test::TempDir saves;
    std::vector<std::string> log;
};

constexpr const char* kStage = ".stage sky.png 0 0 wide.png 0 0\n";

// How the log names the statement on line 3 of script `index`.
std::string LogPlace(size_t index, std::string_view statement) {
    return std::to_string(index) + ".sc line 3 (" +
           std::string(statement.substr(0, statement.find(' '))) + "): ";
}

// Twenty frames a tick apart at the default draw interval of 2 ticks: a scroll that steps at
// every frame moves 20 times, one that keeps the interval 10 times. A save made meanwhile keeps
// the place the scroll is going to.
TEST_F(EngineScrollPaceTest, EachPresentationStepsTheScrollsAsItsKindSays) {
    const struct {
        const char* statement;
        i32 kind;
        int stepsOnDevice;
    } cases[] = {
        {".vscroll 250 10", StageMovement::kVScroll, 10},
        {".hscroll 1000 10", StageMovement::kHScroll, 20},
        {".scroll 1000 250 10", StageMovement::kScroll, 20},
        {".scrollFG 1000 250 10", StageMovement::kScrollFG, 20},
        {".scrollAcc 1000 250 -400", StageMovement::kScrollAcc, 20},
    };
    for (const auto& c : cases)
        archive.Add(std::to_string(c.kind) + ".sc",
                    std::string(kStage) + c.statement + "\n.message 1 * * Hi.\n");
    ASSERT_EQ(parameters.GetScrollDrawInterval(), 2);
    for (const auto& c : cases) {
        for (const bool device : {false, true}) {
            SCOPED_TRACE(std::string(c.statement) +
                         (device ? " on the device" : " by the processor"));
            std::unique_ptr<devicetest::ScopedDeviceSurfaces> devices;
            if (device) {
                devices = std::make_unique<devicetest::ScopedDeviceSurfaces>();
                layers.SetPresentMode(kPresentDevice, &devices->device);
            }
            Start(std::to_string(c.kind) + ".sc");
            const StageMovement& movement = engine->GetMovement();
            for (int i = 0; i < 10 && !movement.IsRunning(); ++i) Frames(1);
            ASSERT_EQ(movement.GetKind(), c.kind);
            const Views target = Saved();
            int steps = 0;
            for (int frame = 0; frame < 20; ++frame) {
                const Views before = Shown();
                Frames(1);
                ASSERT_EQ(movement.GetKind(), c.kind);
                steps += Shown() != before;
            }
            EXPECT_EQ(steps, device ? c.stepsOnDevice : 10);
            ASSERT_TRUE(RunUntil(kStateClick));
            const std::string path = Save("moving.sav");
            Load(path);
            EXPECT_EQ(Shown(), target) << "the line comes back where the scroll was going";
            engine.reset();
            layers.SetPresentMode(kPresentSoftware, nullptr);
        }
    }
}

// At speed 0 the view stands where it was, however long ".endScroll" waits, and a save made
// meanwhile keeps it there; a click ends the scroll at its target, and the save after it keeps
// that. An accelerated scroll of duration 0 and a two-axis scroll already at its target end at
// their first step. The log names the line of each statement of speed or duration 0.
TEST_F(EngineScrollPaceTest, AScrollOfSpeedZeroStandsUntilAClickEndsIt) {
    const Views start{{0, 0}, {0, 0}};
    const struct {
        const char* statement;
        i32 kind;
        Views target;
    } cases[] = {
        {".vscroll 250 0", StageMovement::kVScroll, {{0, 250}, {0, 0}}},
        {".hscroll 1000 0", StageMovement::kHScroll, {{1000, 0}, {0, 0}}},
        {".scroll 1000 250 0", StageMovement::kScroll, {{1000, 250}, {0, 0}}},
        {".scrollFG 1000 250 0", StageMovement::kScrollFG, {{0, 0}, {1000, 250}}},
        {".scrollAcc 1000 250 0", StageMovement::kNone, {{1000, 250}, {0, 0}}},
        {".scroll 0 0 0", StageMovement::kNone, {{0, 0}, {0, 0}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        archive.Add(std::to_string(i) + ".sc", std::string(kStage) + ".message 1 * * Look.\n" +
                                                   cases[i].statement +
                                                   "\n.endScroll\n.message 2 * * Hi.\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.statement);
        log.clear();
        Start(std::to_string(i) + ".sc");
        const StageMovement& movement = engine->GetMovement();
        ASSERT_TRUE(RunUntil(kStateClick));
        Click();
        Frames(1);
        if (c.kind == StageMovement::kNone) {
            ASSERT_TRUE(RunUntil(kStateClick));
            EXPECT_TRUE(Logged(LogPlace(i, c.statement)));
            EXPECT_EQ(engine->GetMessageText(), "Hi.");
            EXPECT_EQ(Shown(), c.target);
            EXPECT_EQ(Saved(), c.target);
            engine.reset();
            continue;
        }
        ASSERT_TRUE(RunUntil(kStateScrollEnd, 10));
        EXPECT_TRUE(Logged(LogPlace(i, c.statement)));
        Frames(200);
        EXPECT_EQ(engine->GetState(), kStateScrollEnd);
        EXPECT_EQ(movement.GetKind(), c.kind);
        EXPECT_EQ(Shown(), start);
        EXPECT_EQ(Saved(), start);
        const std::string standing = Save("standing.sav");

        Click();
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(engine->GetMessageText(), "Hi.");
        EXPECT_FALSE(movement.IsRunning());
        EXPECT_EQ(Shown(), c.target);
        EXPECT_EQ(Saved(), c.target);
        const std::string ended = Save("ended.sav");

        Load(standing);
        EXPECT_EQ(engine->GetMessageText(), "Look.");
        EXPECT_EQ(Shown(), start);
        Load(ended);
        EXPECT_EQ(engine->GetMessageText(), "Hi.");
        EXPECT_EQ(Shown(), c.target);
        engine.reset();
    }
}

}  // namespace
}  // namespace vosk
