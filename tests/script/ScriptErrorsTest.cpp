// What an author is told about mistakes in a script: the file, the line and the statement's
// keyword, in the error box and in the log, for errors found while loading and while running.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/CSoundDevice.h"
#include "sound/SoundChannelTable.h"
#include "support/SoundFiles.h"
#include "tests/script/EngineFixture.h"
#include "tests/sound/SoundTestSupport.h"

namespace vosk::test {
namespace {

class ScriptErrorsTest : public EngineFixture {
  protected:
    ScriptErrorsTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { logged.push_back(line); };
        };
    }
    // Frames (with a click and a tick each) until the script ends or `limit` passes.
    void RunToTheEnd(int limit = 200) {
        for (int i = 0; i < limit && engine->Update(); ++i) {
            Click();
            Tick();
        }
    }
    bool Logged(const std::string& line) const {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    }

    std::vector<std::string> logged;
};

struct ErrorCase {
    const char* name;
    std::string script;  // "a.sc"; "b.sc" is included where a case needs it
    std::string included;
    std::string box;  // the box's text, empty when the error shows no box
    std::string logLine;
};

class ScriptErrorPlaces : public ScriptErrorsTest,
                          public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrorPlaces, NameFileLineAndKeyword) {
    const ErrorCase& c = GetParam();
    archive.Add("a.sc", c.script);
    if (!c.included.empty()) archive.Add("b.sc", c.included);
    Start("a.sc");
    RunToTheEnd();
    if (c.box.empty()) {
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.box), errors.end())
            << (errors.empty() ? "no box" : errors.front());
    }
    EXPECT_TRUE(Logged(c.logLine)) << (logged.empty() ? "nothing logged" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(
    ScriptErrorsTest, ScriptErrorPlaces,
    ::testing::Values(
        ErrorCase{"ArgumentsWhileLoading", ".message 1 * * One.\n.if 1 2\n.end\n", "",
                  "a.sc line 2 (.if): .if takes 4 words (left op right label), not 2",
                  "Script error: a.sc line 2 (.if): .if takes 4 words (left op right label), "
                  "not 2"},
        ErrorCase{"CrLfAndEmptyLinesCount", "; first\r\n\r\n.message 1 * * One.\r\n.goto\r\n", "",
                  "a.sc line 4 (.goto): .goto needs a label",
                  "Script error: a.sc line 4 (.goto): .goto needs a label"},
        ErrorCase{"ALabelMissingAtRunTime", ".message 1 * * One.\n\n.goto nolabel\n.end\n", "", "",
                  "Script error: a.sc line 3 (.goto): label \"nolabel\" is not in the script; "
                  "going on"},
        ErrorCase{"AMisspeltKeywordIsLeftOutWithALogLine",
                  ".message 1 * * One.\n.mesage 2 * * Two.\n", "", "",
                  "Script: a.sc line 2: \".mesage\" is not a keyword; the line is left out"},
        ErrorCase{"AnIncludedFileNamesItself", "#include b.sc\n.message 1 * * One.\n.if 1\n",
                  ".set x\n\n.wait 1\n.deleteVar\n",
                  "b.sc line 4 (.deleteVar): .deleteVar needs a variable name",
                  "Script error: b.sc line 4 (.deleteVar): .deleteVar needs a variable name"},
        ErrorCase{"TheIncludingFileCountsOnAfterTheInclude",
                  "#include b.sc\n.message 1 * * One.\n.if 1\n", ".wait 1\n",
                  "a.sc line 3 (.if): .if takes 4 words (left op right label), not 1",
                  "Script error: a.sc line 3 (.if): .if takes 4 words (left op right label), "
                  "not 1"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptErrorsTest, ALongErrorKeepsItsPlaceInTheBox) {
    const std::string name(400, 'x');
    archive.Add("a.sc", ".message 1 * * One.\n#include " + name + ".sc\n");
    Start("a.sc");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].size(), CommandBase::kErrorTextSize - 1);
    EXPECT_EQ(errors[0].rfind("a.sc line 2 (#include): #include xxx", 0), 0u) << errors[0];
}

TEST_F(ScriptErrorsTest, AChainedScriptsErrorsGoToTheLogWithoutABox) {
    archive.Add("a.sc", ".message 1 * * One.\n.chain b.sc\n");
    archive.Add("b.sc", ".message 2 * * Two.\n.if\n.message 3 * * Three.\n");
    Start("a.sc");
    RunToTheEnd();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(
        Logged("Script error: b.sc line 2 (.if): .if takes 4 words (left op right label), "
               "not 0"));
}

// Sound files an author named that are there but cannot be played.
class ScriptSoundErrorsTest : public ScriptErrorsTest {
  protected:
    ScriptSoundErrorsTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { logged.push_back(line); };
            env.soundChannels = &table;
        };
    }
    void SetUp() override {
        ASSERT_TRUE(device.InitWithoutOutput());
        const std::vector<u8> pcm(4000, 0);
        std::vector<u8> ogg = test::EncodeVorbis(std::vector<i16>(22050, 0), 1, 22050, 0.3f);
        ogg.resize(ogg.size() / 3);  // a stream cut short: its headers do not read whole
        sounds = std::make_unique<test::TestArchives>(test::TestArchives::Contents{
            {kArchiveSe, {{"ding.wav", test::WavFile(1, 22050, 16, pcm)}, {"cut.ogg", ogg}}}});
        ASSERT_TRUE(sounds->IsOpen());
        table.SetSources(SoundSourcesFromArchives(sounds->Set()));
    }
    // The engine lets its channels go before the table goes.
    void TearDown() override { engine.reset(); }

    CSoundDevice device;
    SoundChannelTable table{{&device, &clock}};
    std::unique_ptr<test::TestArchives> sounds;
};

TEST_F(ScriptSoundErrorsTest, AnEffectThatCannotBePlayedLeavesALogLineNamingTheFile) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"ding.wav", "cannot be read as Ogg Vorbis"},
                 {"cut.ogg", "cannot be read as Ogg Vorbis"},
                 {"missing.ogg", ""}};
    std::string script = ".message 1 * * One.\n";
    for (const auto& c : cases) script += std::string(".playSE ") + c.file + "\n";
    archive.Add("a.sc", script + ".end\n");
    Start("a.sc");
    RunToTheEnd();
    for (const auto& c : cases) {
        const std::string line = std::string("sound: cannot play effect \"") + c.file + "\"";
        const auto found = std::find_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.rfind(line, 0) == 0 && l.find(c.reason) != std::string::npos;
        });
        EXPECT_NE(found, logged.end()) << c.file;
    }
}

}  // namespace
}  // namespace vosk::test
