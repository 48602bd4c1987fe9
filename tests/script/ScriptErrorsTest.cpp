// What an author is told about mistakes in a script: the file, the line and the statement's
// keyword, in the log, for errors found while loading and while running. None of them raises a
// box: a line that fails does nothing and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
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
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Logged(c.logLine)) << (logged.empty() ? "nothing logged" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(
    ScriptErrorsTest, ScriptErrorPlaces,
    ::testing::Values(
        ErrorCase{"ArgumentsWhileLoading", ".message 1 * * One.\n.chain\n.end\n", "",
                  "Script error: a.sc line 2 (.chain): .chain needs a script name; the script "
                  "ends here"},
        ErrorCase{"CrLfAndEmptyLinesCount", "; first\r\n\r\n.message 1 * * One.\r\n.chain\r\n", "",
                  "Script error: a.sc line 4 (.chain): .chain needs a script name; the script "
                  "ends here"},
        ErrorCase{"ALabelMissingAtRunTime", ".message 1 * * One.\n\n.goto nolabel\n.end\n", "",
                  "Script error: a.sc line 3 (.goto): label \"nolabel\" is not in the script; "
                  "going on"},
        ErrorCase{"AMisspeltKeywordIsLeftOutWithALogLine",
                  ".message 1 * * One.\n.mesage 2 * * Two.\n", "",
                  "Script: a.sc line 2: \".mesage\" is not a keyword; the line is left out"},
        ErrorCase{"AnIncludedFileNamesItself", "#include b.sc\n.message 1 * * One.\n.chain\n",
                  ".set x\n\n.wait 1\n#include nowhere.sc\n",
                  "Script error: b.sc line 4 (#include): #include nowhere.sc: the script cannot "
                  "be opened in \"scr.paz\": not listed; the line does nothing"},
        ErrorCase{"TheIncludingFileCountsOnAfterTheInclude",
                  "#include b.sc\n.message 1 * * One.\n.chain\n", ".wait 1\n",
                  "Script error: a.sc line 3 (.chain): .chain needs a script name; the script "
                  "ends here"},
        ErrorCase{"AScriptIncludingItselfIsAnIncludeLoop",
                  ".message 1 * * One.\n#include A.SC\n.end\n", "",
                  "Script error: a.sc line 2 (#include): #include A.SC: include loop a.sc -> "
                  "A.SC; the line does nothing"},
        ErrorCase{"TwoScriptsIncludingEachOtherAreAnIncludeLoop",
                  ".message 1 * * One.\n#include b.sc\n.end\n", "; b\n\n#include a.sc\n",
                  "Script error: b.sc line 3 (#include): #include a.sc: include loop a.sc -> "
                  "b.sc -> a.sc; the line does nothing"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptErrorsTest, ALongErrorKeepsItsPlaceInTheLog) {
    const std::string name(400, 'x');
    archive.Add("a.sc", ".message 1 * * One.\n#include " + name + ".sc\n");
    Start("a.sc");
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::string lead = "Script error: a.sc line 2 (#include): ";
    const std::string text = ("#include " + name + ".sc").substr(0, CommandBase::kErrorTextSize - 1);
    EXPECT_TRUE(Logged(lead + text + "; the line does nothing"))
        << (logged.empty() ? "nothing logged" : logged.front());
}

TEST_F(ScriptErrorsTest, AChainedScriptsErrorsGoToTheLogWithoutABox) {
    archive.Add("a.sc", ".message 1 * * One.\n.chain b.sc\n");
    archive.Add("b.sc", ".message 2 * * Two.\n#include c.sc\n.message 3 * * Three.\n");
    Start("a.sc");
    RunToTheEnd();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(
        Logged("Script error: b.sc line 2 (#include): #include c.sc: the script cannot be "
               "opened in \"scr.paz\": not listed; the line does nothing"));
}

// An included script that cannot be read is told as every damaged entry is: the archive and the
// cause, here a copy of "scr.paz" that broke off where the included script begins (its data would
// run on into a volume) or inside it.
TEST_F(ScriptErrorsTest, AnIncludeOfADamagedScriptNamesTheArchiveAndTheCause) {
    const std::string included = ".message 2 * * Included.\n";
    const u64 stored = (included.size() + 7) / 8 * 8;  // the entry is enciphered in whole blocks
    archive.Add("a.sc", ".message 1 * * One.\n#include b.sc\n.end\n");
    archive.Add("b.sc", included);  // last: its data ends the archive
    for (const u64 cut : {stored, u64{3}}) {
        u64 size = 0;
        archive.damage = [&](const std::string& path) {
            size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, size - cut);
        };
        logged.clear();
        Start("a.sc");
        RunToTheEnd();
        EXPECT_TRUE(errors.empty()) << errors.front();
        const std::string cause = cut == stored
                                      ? "volume scr.pazA is missing"
                                      : "data cut short: needs " + std::to_string(stored) +
                                            " bytes at offset " + std::to_string(size - stored) +
                                            ", the file has " + std::to_string(size - cut);
        const std::string line =
            "Script error: a.sc line 2 (#include): #include b.sc: the script "
            "cannot be opened in \"scr.paz\": " +
            cause + "; the line does nothing";
        EXPECT_TRUE(Logged(line)) << line << "\n"
                                  << (logged.empty() ? "nothing logged" : logged.front());
        engine.reset();
    }
}

// A line whose words fit no form of its statement, or an include that fails: it changes nothing,
// the script goes on with the next line, and only the log names the file and the line; no box
// stops the player.
struct IgnoredLineCase {
    const char* name;
    const char* line;  // line 2 of "a.sc"
    const char* logLine;
};

class IgnoredLines : public ScriptErrorsTest, public ::testing::WithParamInterface<IgnoredLineCase> {
};

TEST_P(IgnoredLines, ChangeNothingAndOnlyTheLogSaysWhere) {
    const IgnoredLineCase& c = GetParam();
    archive.Add("a.sc", std::string("; set-up\n") + c.line +
                            "\n.message 1 * * next\n.label yes\n.message 2 * * jumped\n");
    game.Set("x", "7", false);
    system.Set("g", "5", false);
    game.SetFilePath(settingsFolder.path(), "game.dat");
    system.SetFilePath(settingsFolder.path(), "system.dat");
    Start("a.sc");
    ASSERT_GE(game.SaveFile(), 0);
    ASSERT_GE(system.SaveFile(), 0);
    ASSERT_TRUE(RunUntil(kStateTyping));
    EXPECT_EQ(engine->GetMessageText(), "next");
    EXPECT_EQ(game.Entries(), (Variable::Map{{"x", "7"}}));
    EXPECT_EQ(system.Entries(), (Variable::Map{{"g", "5"}}));
    EXPECT_FALSE(game.IsDirty());
    EXPECT_FALSE(system.IsDirty());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Logged(c.logLine)) << (logged.empty() ? "nothing logged" : logged.front());
}

INSTANTIATE_TEST_SUITE_P(
    ScriptErrorsTest, IgnoredLines,
    ::testing::Values(
        IgnoredLineCase{"SetOfFourWords", ".set x = 1 +",
                        "Script error: a.sc line 2 (.set): .set takes 3 or 5 words (name = value, "
                        "name = a op b), not 4; the line does nothing"},
        IgnoredLineCase{"SetGlobalOfFourWords", ".setGlobal g = x +",
                        "Script error: a.sc line 2 (.setGlobal): .setGlobal takes 3 or 5 words "
                        "(name = value, name = a op b), not 4; the line does nothing"},
        IgnoredLineCase{"IfOfFiveWords", ".if x == 7 yes now",
                        "Script error: a.sc line 2 (.if): .if takes 4 words (left op right "
                        "label), not 5; the line does nothing"},
        IgnoredLineCase{"GotoWithoutALabelWhereNoLabelIsBare", ".goto",
                        "Script error: a.sc line 2 (.goto): label \"\" is not in the script; "
                        "going on"},
        IgnoredLineCase{"PragmaWithoutAMode", ".pragma",
                        "Script error: a.sc line 2 (.pragma): .pragma needs a mode; the line "
                        "does nothing"},
        IgnoredLineCase{"PragmaFollowedOnlyByBlanks", ".pragma  ",
                        "Script error: a.sc line 2 (.pragma): .pragma needs a mode; the line "
                        "does nothing"},
        IgnoredLineCase{"IncludeOfAMissingScript", "#include missing.sc",
                        "Script error: a.sc line 2 (#include): #include missing.sc: the script "
                        "cannot be opened in \"scr.paz\": not listed; the line does nothing"},
        IgnoredLineCase{"IncludeLoop", "#include a.sc",
                        "Script error: a.sc line 2 (#include): #include a.sc: include loop a.sc "
                        "-> a.sc; the line does nothing"}),
    [](const ::testing::TestParamInfo<IgnoredLineCase>& info) {
        return std::string(info.param.name);
    });

// A bare ".chain" (blanks after it count as nothing) is how a story may end: the script ends
// and no script follows, so the game goes back to the title. The log still names the line for
// an author who forgot the name; no box stops the player, and the variables stay as they were.
TEST_F(ScriptErrorsTest, ABareChainEndsTheStoryWithALogLine) {
    const char* const lines[] = {".chain", ".chain ", ".chain  "};
    for (size_t i = 0; i < std::size(lines); ++i)
        archive.Add("c" + std::to_string(i) + ".sc",
                    std::string(".message 1 * * first\n") + lines[i] + "\n.message 2 * * next\n");
    system.SetFilePath(settingsFolder.path(), "system.dat");
    system.SetKeptInFile(true);
    for (size_t i = 0; i < std::size(lines); ++i) {
        const std::string name = "c" + std::to_string(i) + ".sc";
        SCOPED_TRACE(name);
        system.Set("g", std::to_string(i), false);
        Start(name);
        bool running = true;
        for (int frame = 0; frame < 200 && running; ++frame) {
            running = engine->Update();
            Click();
            Tick();
        }
        EXPECT_FALSE(running) << "the story ended";
        EXPECT_EQ(engine->GetMessageText(), "first");
        EXPECT_EQ(system.Entries(), (Variable::Map{{"g", std::to_string(i)}})) << "no NEXT left";
        Variable saved(settingsFolder.path(), "system.dat");
        EXPECT_EQ(saved.LoadFile(), 1);
        EXPECT_TRUE(saved.Exists("g")) << "the chain saved the system variables";
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(Logged("Script error: " + name +
                           " line 2 (.chain): .chain needs a script name; the script ends here"));
        engine.reset();
    }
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
    } cases[] = {{"ding.wav", " in \"se.paz\": the file cannot be read as Ogg Vorbis"},
                 {"cut.ogg", " in \"se.paz\": the file cannot be read as Ogg Vorbis"},
                 {"missing.ogg", " in \"se.paz\": not listed"}};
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
