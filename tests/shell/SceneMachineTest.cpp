/*
 * Drives SceneMachine one RunFrame at a time with recording scenes and panels, checking the call
 * log for order. A scene is handed over as pending and started on a later frame. It replaces the
 * current scene only after that scene agrees to finish. A stashed scene is resumed in place of
 * starting the pending one. The fixture collects fault text so that a frame that throws can be
 * checked.
 */
#include "shell/SceneMachine.h"

#include <gtest/gtest.h>

#include "tests/shell/RecordingScene.h"

namespace vosk {
namespace {

using test::CallLog;
using test::RecordingPanel;
using test::RecordingScene;

class SceneMachineTest : public ::testing::Test {
  protected:
    SceneMachineTest() {
        machine.SetFaultReporter([this](const std::string& text) { faults.push_back(text); });
    }
    // The machine owns the scene, and the raw pointer lets the test change its answers afterwards.
    // The request is expected to be accepted.
    RecordingScene* Pend(const std::string& name) {
        auto scene = std::make_unique<RecordingScene>(&log, name);
        RecordingScene* raw = scene.get();
        EXPECT_TRUE(machine.SetPendingScene(std::move(scene)));
        return raw;
    }
    CallLog log;
    std::vector<std::string> faults;
    SceneMachine machine;
};

TEST_F(SceneMachineTest, NoSceneAtAllEndsTheLoop) {
    EXPECT_FALSE(machine.RunFrame());
}

// RunFrame calls Start once a frame. Two refusals keep the scene pending while the loop goes on,
// and the third call installs it.
TEST_F(SceneMachineTest, PendingSceneIsAskedToStartEveryFrameUntilItAgrees) {
    RecordingScene* title = Pend("title");
    title->startRefusals = 2;
    EXPECT_TRUE(machine.RunFrame());
    EXPECT_TRUE(machine.RunFrame());
    EXPECT_EQ(machine.Current(), nullptr);
    EXPECT_TRUE(machine.RunFrame());
    EXPECT_EQ(machine.Current(), title);
    EXPECT_FALSE(machine.HasPending());
    EXPECT_EQ(log, (CallLog{"title start", "title start", "title start"}));
}

// Trace: frame one runs a's update and a refused finish. Frame two repeats both; finish agrees,
// and a is deleted and b started within that same frame.
TEST_F(SceneMachineTest, CurrentSceneRunsOnWhileItFinishesLeaving) {
    RecordingScene* first = Pend("a");
    machine.RunFrame();
    first->finishRefusals = 1;
    first->updateResult = false;  // a pending switch keeps the loop going all the same
    Pend("b");
    log.clear();
    EXPECT_TRUE(machine.RunFrame());
    EXPECT_TRUE(machine.RunFrame());
    EXPECT_EQ(log,
              (CallLog{"a update", "a finish", "a update", "a finish", "a delete", "b start"}));
    ASSERT_NE(machine.Current(), nullptr);
    EXPECT_EQ(machine.Current()->GetTypeName(), std::string("scene"));
}

TEST_F(SceneMachineTest, UpdateAnsweringFalseWithNothingPendingEndsTheLoop) {
    RecordingScene* scene = Pend("a");
    machine.RunFrame();
    EXPECT_TRUE(machine.RunFrame());
    scene->updateResult = false;
    EXPECT_FALSE(machine.RunFrame());
}

// A refused scene is deleted at once rather than kept, and a null scene is refused too.
TEST_F(SceneMachineTest, SecondRequestWhileOneIsPendingIsRefused) {
    Pend("a");
    EXPECT_FALSE(machine.SetPendingScene(std::make_unique<RecordingScene>(&log, "b")));
    EXPECT_EQ(log, (CallLog{"b delete"}));
    EXPECT_FALSE(machine.SetPendingScene(nullptr));
}

// After a has finished and been deleted, s is resumed and b stays pending.
TEST_F(SceneMachineTest, StashedSceneIsResumedInsteadOfStartingThePendingOne) {
    Pend("a");
    machine.RunFrame();
    machine.SetStashedScene(std::make_unique<RecordingScene>(&log, "s"));
    Pend("b");
    log.clear();
    machine.RunFrame();
    EXPECT_EQ(log, (CallLog{"a update", "a finish", "a delete", "s resume"}));
    EXPECT_NE(machine.Pending(), nullptr);
}

TEST_F(SceneMachineTest, PanelIsUpdatedAndDeletedOnceFinished) {
    Pend("a")->notePanels = true;
    machine.RunFrame();
    auto panel = std::make_unique<RecordingPanel>(&log);
    RecordingPanel* raw = panel.get();
    log.clear();
    ASSERT_TRUE(machine.OpenPanel(std::move(panel)));
    // The refused second panel is deleted straight away, which is the "panel delete" that follows
    // "a panel opened" in the log.
    EXPECT_FALSE(machine.OpenPanel(std::make_unique<RecordingPanel>(&log)));
    machine.RunFrame();
    raw->finished = true;
    // The panel is updated after the scene. In the same frame, after its update, a finished panel
    // is deleted and the scene is told it closed.
    machine.RunFrame();
    EXPECT_EQ(machine.Panel(), nullptr);
    // The scene hears of the panel: its sounds pause and resume around it.
    EXPECT_EQ(log, (CallLog{"a panel opened", "panel delete", "a update", "panel update",
                            "a update", "panel update", "panel delete", "a panel closed"}));
}

TEST_F(SceneMachineTest, FaultInAFrameIsReportedAndEndsTheLoop) {
    RecordingScene* scene = Pend("a");
    machine.RunFrame();
    scene->throwOnUpdate = true;
    EXPECT_FALSE(machine.RunFrame());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("frame fault"), std::string::npos);
    // The scenes are still there for the orderly shutdown.
    EXPECT_EQ(machine.Current(), scene);
}

// The panel goes first, with its close notice to the current scene, then the pending, stashed and
// current scenes.
TEST_F(SceneMachineTest, DeleteAllGoesPanelPendingStashedCurrent) {
    Pend("current")->notePanels = true;
    machine.RunFrame();
    machine.SetStashedScene(std::make_unique<RecordingScene>(&log, "stashed"));
    Pend("pending");
    machine.OpenPanel(std::make_unique<RecordingPanel>(&log));
    log.clear();
    machine.DeleteAll();
    EXPECT_EQ(log, (CallLog{"panel delete", "current panel closed", "pending delete",
                            "stashed delete", "current delete"}));
}

TEST_F(SceneMachineTest, PresentHookReachesTheCurrentScene) {
    Pend("a");
    EXPECT_FALSE(machine.HasCurrentScene());
    machine.RunFrame();
    EXPECT_TRUE(machine.HasCurrentScene());
    log.clear();
    machine.OnPresent();
    EXPECT_EQ(log, (CallLog{"a present"}));
    EXPECT_EQ(machine.FindCharacterSurface(3), nullptr);
}

// A bare Scene counts as started from construction, so Start is needed only after Stop. Its Update
// answers false, which would end the loop if nothing were pending.
TEST(SceneBaseTest, DefaultsDoNothingAndAnswerNeutrally) {
    Scene scene;
    EXPECT_TRUE(scene.IsStarted());
    EXPECT_FALSE(scene.Update());
    EXPECT_TRUE(scene.Finish());
    EXPECT_FALSE(scene.OnRightClick());
    EXPECT_FALSE(scene.OnMiddleClick());
    EXPECT_TRUE(scene.OnKeyDown(13, 0));
    EXPECT_TRUE(scene.OnKeyUp(13, 0));
    EXPECT_TRUE(scene.Resume());
    EXPECT_TRUE(scene.QueryReady());
    EXPECT_EQ(scene.LookupValue(1, 2, 3), -1);
    EXPECT_EQ(scene.GetGUIManager(), nullptr);
    EXPECT_EQ(scene.GetStageLayers(), nullptr);
    EXPECT_STREQ(scene.GetTypeName(), "scene");
    scene.Command(nullptr);
    scene.Stop();
    EXPECT_FALSE(scene.IsStarted());
    EXPECT_TRUE(scene.Start());
    EXPECT_TRUE(scene.IsStarted());
}

}  // namespace
}  // namespace vosk
