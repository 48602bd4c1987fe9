// Enter in the backlog view replays the viewed line's voice; a line of a multi-line entry first
// names its own speaker, so the voice heard is the one of the speaker named.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/script/EngineSoundFixture.h"

namespace vosk {
namespace {

struct EnterCase {
    const char* name;
    int stepsBack;        // from the newest entry, where the view opens
    const char* speaker;  // the speaker named after Enter
    const char* voice;    // the voice replayed
};

void PrintTo(const EnterCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineBacklogSpeakerTest : public test::EngineSoundFixture,
                                 public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EngineBacklogSpeakerTest, EnterNamesTheLinesSpeakerBeforeItsVoice) {
    const EnterCase& c = GetParam();
    // Only Enter replays, so only Enter can name a speaker.
    parameters.SetBacklogVoicePlayback(false);
    archive.Add("test.sc", ".message 1 * Kai One.\n.message 2 * Kai Two.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_EQ(engine->GetSpeakerKey(), "Kai");
    // A page of two lines said by two speakers (one entry), then a line of the window mode.
    const ScriptEngineContext window = *engine->GetContext();
    ScriptEngineContext paged = window;
    paged.panelMode = 2;
    CBacklog& backlog = engine->GetBacklog();
    backlog.Clear();
    backlog.Add("mira.ogg", "Mira", "first", 7, 10, &paged);
    backlog.Add("ash.ogg", "Ash", "second", 7, 60, &paged);
    backlog.Add("zed.ogg", "Zed", "third", 8, 10, &window);
    ASSERT_EQ(backlog.GetCount(), 2);

    engine->OnWheel(120);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    for (int i = 0; i < c.stepsBack; ++i) {
        engine->OnKey(kKeyUp);
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    ASSERT_EQ(engine->GetState(), kStateBacklog);
    ASSERT_EQ(VoiceHeard(), "");
    EXPECT_TRUE(engine->OnKey(kKeyReturn));
    EXPECT_EQ(engine->GetSpeakerKey(), c.speaker);
    EXPECT_EQ(VoiceHeard(), c.voice);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EngineBacklogSpeakerTest,
    ::testing::Values(EnterCase{"SecondLineOfAPage", 1, "Ash", "ash.ogg"},
                      EnterCase{"FirstLineOfAPage", 2, "Mira", "mira.ogg"},
                      // An entry of the window mode names no one: the speaker stays the story's.
                      EnterCase{"WindowModeLine", 0, "Kai", "zed.ogg"}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vosk
