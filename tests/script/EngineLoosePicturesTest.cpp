// Pictures an author may lay beside the archives as plain PNG files: the ".overlay" and ".screen"
// tones, the choice bars and the backlog gauge with its ball. A loose file comes first, then the
// "sys" archive; the tones are looked for in the "bg" archive last, where games made before
// found them. The archives' pictures are enciphered under the picture key, the loose files not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "core/DebugLog.h"
#include "core/StandardFileReader.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "support/EntryCipher.h"
#include "support/TempDir.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
// The key every archive entry here is enciphered under. The constructor installs it and the
// destructor clears it; Lay writes loose files as plain PNGs.
constexpr char kPictureKey[] = "Tq7wLm2x";

// Each place gives its pictures a colour of its own; the stage picture is a grey that every tone
// tints towards the tone's colour.
enum Place : unsigned { kLoose = 1, kSys = 2, kBg = 4 };
// Pure red, green and blue let Dominant tell which place a shown picture came from.
constexpr u32 kLooseColour = 0xFFFF0000u;
constexpr u32 kSysColour = 0xFF00FF00u;
constexpr u32 kBgColour = 0xFF0000FFu;
// No channel of this grey stands out, so Dominant reads the untinted stage as kNone.
constexpr u32 kGrey = 0xFF808080u;
constexpr char kNone = '-';

// A picture of one colour: the pixel callback ignores its coordinates.
std::vector<u8> SolidPng(i32 width, i32 height, u32 argb) {
    return picturetest::EncodeRgbaPng(static_cast<u32>(width), static_cast<u32>(height),
                                      [=](u32, u32) { return argb; });
}

// The colour channel that stands out of the pixel ('r', 'g' or 'b'), or kNone for a grey.
char Dominant(u32 pixel) {
    // A channel counts only when it beats both others by more than 32. A grey of 0x80 in every
    // channel gives kNone; a red tone over it, say r 0xC0, g 0x40, b 0x40, gives 'r'.
    const int r = static_cast<int>(pixel >> 16 & 0xFF);
    const int g = static_cast<int>(pixel >> 8 & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    if (r > g + 32 && r > b + 32) return 'r';
    if (g > r + 32 && g > b + 32) return 'g';
    if (b > r + 32 && b > g + 32) return 'b';
    return kNone;
}

// Each test lays pictures in chosen places, runs a script and reads the composed frame's colours
// or the lines in `logged`.
class EngineLoosePicturesTest : public test::EngineStageFixture {
  protected:
    EngineLoosePicturesTest() {
        SetPictureKey(kPictureKey);
        // EXPECT rather than ASSERT: a folder that fails to open is reported, but the constructor
        // still finishes.
        EXPECT_TRUE(looseFiles.Open(looseFolder.path().c_str()));
        SetLoosePictureReader(&looseFiles);
        // Lines from the debug output and from the engine's log both land in `logged`, so Logged
        // finds a message from either.
        SetDebugOutput([this](const std::string& line) { logged.push_back(line); });
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.log = [this](const std::string& line) { logged.push_back(line); };
        };
        doubleBuffer.BuildLayerBuffers();
        // The grey stage picture every script shows, kept in the "bg" archive under the picture
        // key.
        PutEnciphered(backgrounds.reader, "ev001.png", SolidPng(kW, kH, kGrey));
    }
    // Undoes the constructor's three global settings in reverse order, so no later test sees this
    // fixture's key, reader or log hook.
    ~EngineLoosePicturesTest() override {
        SetDebugOutput({});
        SetLoosePictureReader(nullptr);
        SetPictureKey("");
    }

    static void PutEnciphered(test::MemoryReader& reader, const std::string& name,
                              const std::vector<u8>& png) {
        // The entry name goes into the enciphering along with the key.
        reader.Put(name, test::EncipherEntry(png, name, kPictureKey));
    }
    // Lays the picture in the places named, each in its place's colour, and takes it out of the
    // others.
    void Lay(const std::string& name, unsigned places, i32 width, i32 height) {
        // Each place is emptied first, so a picture laid by an earlier case cannot answer for this
        // one. Removing a file that is not there is harmless.
        std::filesystem::remove(looseFolder / name);
        sys.reader.Remove(name);
        backgrounds.reader.Remove(name);
        if (places & kLoose) looseFolder.Write(name, SolidPng(width, height, kLooseColour));
        if (places & kSys) PutEnciphered(sys.reader, name, SolidPng(width, height, kSysColour));
        if (places & kBg)
            PutEnciphered(backgrounds.reader, name, SolidPng(width, height, kBgColour));
    }
    // A substring match: the expected text may sit anywhere inside a longer log line.
    bool Logged(const std::string& text) const {
        for (const std::string& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    test::TempDir looseFolder;
    StandardFileReader looseFiles;
    stagetest::ScopedArchiveSlot sys{kArchiveSys};
    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    LayerDoubleBuffer doubleBuffer{layers};
    std::vector<std::string> logged;
};

TEST_F(EngineLoosePicturesTest, OverlayAndScreenTonesComeFromALooseFileThenSysThenBg) {
    const struct {
        const char* name;
        unsigned places;
        char tint;
    } cases[] = {
        {"a loose file", kLoose, 'r'},
        {"a sys entry", kSys, 'g'},
        {"a bg entry, as games have it today", kBg, 'b'},
        {"the loose file before sys", kLoose | kSys, 'r'},
        {"the loose file before bg", kLoose | kBg, 'r'},
        {"sys before bg", kSys | kBg, 'g'},
        {"all three", kLoose | kSys | kBg, 'r'},
    };
    // Both scripts are added once. Each case only relays tone.png, and the fresh Start rereads it.
    for (const char* statement : {"overlay", "screen"})
        archive.Add(std::string(statement) + ".sc",
                    std::string(".") + statement +
                        " tone.png * *\n.stage * ev001.png 0 0\n.message 1 * * Toned.\n");
    for (const char* statement : {"overlay", "screen"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(statement) + ": " + c.name);
            Lay("tone.png", c.places, kW, kH);
            Start(std::string(statement) + ".sc");
            ASSERT_TRUE(RunUntil(kStateClick));
            // (40, 40) lies inside the scene, away from the message window, where the tone shows
            // over the grey stage.
            EXPECT_EQ(Dominant(Compose().GetPixel(40, 40)), c.tint)
                << std::hex << Compose().GetPixel(40, 40);
            // A new engine for each case, so no tone loaded in an earlier case carries over.
            engine.reset();
        }
    }
}

TEST_F(EngineLoosePicturesTest, AMissingToneNamesEveryPlaceLookedAndItsLine) {
    for (const char* statement : {"overlay", "screen"})
        archive.Add(std::string(statement) + ".sc",
                    std::string(".message 1 * * First.\n.") + statement +
                        " nothing.png * *\n.stage * ev001.png 0 0\n.message 2 * * Untoned.\n");
    for (const char* statement : {"overlay", "screen"}) {
        SCOPED_TRACE(statement);
        logged.clear();
        Start(std::string(statement) + ".sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        // The tone fails on the second line. The script must still reach message 2, with the stage
        // laid after the failed statement.
        Click();
        ASSERT_TRUE(RunUntil(kStateTyping));
        ASSERT_TRUE(RunUntil(kStateClick));
        EXPECT_EQ(engine->GetMessageText(), "Untoned.") << "the script goes on";
        EXPECT_EQ(Dominant(Compose().GetPixel(40, 40)), kNone) << "the stage untinted";
        // The places are named in the order they are searched.
        EXPECT_TRUE(
            Logged("picture nothing.png: not found beside the archives, in \"sys.paz\", "
                   "in \"bg.paz\""));
        EXPECT_TRUE(Logged(std::string("Script error: ") + statement + ".sc line 2 (." + statement +
                           "): picture \"nothing.png\" not loaded"));
        engine.reset();
    }
}

// The choice bars are 400 x 40, centred above the message window.
TEST_F(EngineLoosePicturesTest, ChoiceBarsComeFromALooseFileBeforeSys) {
    constexpr i32 kBarWidth = 400;
    constexpr i32 kBarHeight = 40;
    const struct {
        const char* name;
        unsigned places;
        char colour;
    } cases[] = {
        {"a loose file", kLoose, 'r'},
        {"a sys entry", kSys, 'g'},
        {"the loose file before sys", kLoose | kSys, 'r'},
    };
    archive.Add("test.sc",
                ".message 1 * * Where to?\n.select Left:l Right:r\n.label l\n"
                ".message 2 * * Left.\n.label r\n.message 3 * * Right.\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three bar states get the same places and colour, so whichever state is drawn shows
        // the case's colour.
        for (const char* bar : {"SelectBlur.png", "SelectFocus.png", "SelectActive.png"})
            Lay(bar, c.places, kBarWidth, kBarHeight);
        Start("test.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        Click();
        ASSERT_TRUE(RunUntil(kStateSelect));
        // Two 40-row bars stacked and centred in the 450 rows above the window: y = (450 - 80) / 2
        // + 4 = 189. The +4 keeps the probe inside the first bar, away from its edges.
        const i32 x = (kW - kBarWidth) / 2 + 4;
        const i32 y = (450 - kBarHeight * 2) / 2 + 4;
        EXPECT_EQ(Dominant(Compose().GetPixel(x, y)), c.colour)
            << std::hex << Compose().GetPixel(x, y);
        engine.reset();
    }
}

// The gauge stands at (1006, 496); its ball is drawn somewhere on the track inside it.
TEST_F(EngineLoosePicturesTest, BacklogGaugeAndBallComeFromLooseFiles) {
    // The gauge comes from a loose file in red and the ball from "sys" in green, so one frame
    // shows where each was found.
    Lay("backlogGauge.png", kLoose, 18, 144);
    Lay("ball.png", kSys, 14, 14);
    archive.Add("test.sc", ".message 1 * * One.\n.message 2 * * Two.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    ASSERT_TRUE(RunUntil(kStateClick));
    // The wheel turn opens the backlog; RunUntil waits for the engine to reach that state.
    engine->OnWheel(120);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    const ImageSurface& frame = Compose();
    EXPECT_EQ(Dominant(frame.GetPixel(ScriptEngine::kGaugeX, ScriptEngine::kGaugeY)), 'r')
        << "the gauge, from its loose file";
    bool ball = false;
    // The gauge is 144 rows tall. Rows 3 to 140 down its column at x + 8 are searched for the
    // green ball, stopping at the first hit.
    for (i32 y = 3; y < 141 && !ball; ++y)
        ball =
            Dominant(frame.GetPixel(ScriptEngine::kGaugeX + 8, ScriptEngine::kGaugeY + y)) == 'g';
    EXPECT_TRUE(ball) << "the ball, from \"sys\"";
}

}  // namespace
}  // namespace vosk
