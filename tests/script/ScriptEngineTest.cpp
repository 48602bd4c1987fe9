// The engine's frame step over real scripts: messages, choices, chaining, and the wait states as
// tables of (state, input) -> next state.
#include <gtest/gtest.h>

#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

using test::EngineFixture;

class ScriptEngineTest : public EngineFixture {};

TEST_F(ScriptEngineTest, MessageTypesOutThenWaitsForAClick) {
    archive.Add("a.sc", ".message 1 * Mira Hello there.\n.message 2 * * Second line.\n");
    Start("a.sc");
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetState(), kStateTyping);
    EXPECT_EQ(engine->GetMessageName(), "Mira");
    ASSERT_TRUE(RunUntil(kStateClick, 200));
    EXPECT_EQ(engine->GetBacklog().GetCount(), 1);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_EQ(engine->GetState(), kStateClick) << "no click: the line stays";
    Click();
    ASSERT_TRUE(engine->Update());
    ASSERT_TRUE(engine->Update());
    EXPECT_EQ(engine->GetMessageText(), "Second line.");
}

}  // namespace
}  // namespace vosk
