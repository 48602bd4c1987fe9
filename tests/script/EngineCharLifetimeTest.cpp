// Character layers through the engine, on what they show and how long they stay: which layers
// a stage clear leaves, what "order", "blendrate" and the moves show of a hidden character,
// which followers a "pos" takes along, what a "load" records as seen, what a message's
// replacement of a layer leaves, and the animated parts a definition brings (a damaged one
// included). Each path is also saved and loaded again.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/DebugLog.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CCharLayerManager.h"
#include "stage/chars/CharStateLine.h"
#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/script/CharacterFixtures.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using chartest::Near;
using chartest::Part;
using chartest::SolidPng;

constexpr i32 kW = ScriptEngine::kScreenWidth;
constexpr i32 kH = ScriptEngine::kScreenHeight;
using namespace chartest::palette;
constexpr u32 kHat = 0xFF4040F0u;
// Pictures are 40 x 60, placed by their bottom centre with their feet this high.
constexpr i32 kFeet = 300;
constexpr i32 kCharTop = kH - kFeet - 60;

// Where the parts of a character standing at script x lie on screen.
struct Spots {
    i32 x;
    i32 Left() const { return x - 20; }
    i32 BodyX() const { return x; }
    static constexpr i32 kBodyY = kCharTop + 45;
    i32 HatX() const { return Left() + 5; }
    static constexpr i32 kHatY = kCharTop + 5;
    i32 EyeX() const { return Left() + 12; }
    static constexpr i32 kEyeY = kCharTop + 12;
    i32 MouthX() const { return Left() + 16; }
    static constexpr i32 kMouthY = kCharTop + 32;
};

// The parts of "mira.png": eyes whose three frames look alike, so that a blink does not show,
// and a mouth at rest.
std::vector<u8> MiraParts() {
    return paz::WriteCharDefinition({Part("eye " + EyePartName(0), 10, 10, 8, 4, kEyeOpen),
                                     Part("eye " + EyePartName(1), 10, 10, 8, 4, kEyeOpen),
                                     Part("eye " + EyePartName(2), 10, 10, 8, 4, kEyeOpen),
                                     Part("mouth " + MouthPartName(0), 14, 30, 8, 4, kMouthShut)});
}

class EngineCharLifetimeTest : public test::EngineStageFixture {
  protected:
    EngineCharLifetimeTest() {
        SetGraphicsClock(&graphicsClock);
        doubleBuffer.BuildLayerBuffers();
        backgrounds.reader.Put("sea.png", SolidPng(kW, kH, kSea));
        backgrounds.reader.Put("dock.png", SolidPng(kW, kH, kDock));
        chars.reader.Put("mira.png", SolidPng(40, 60, kMira));
        chars.reader.Put("mira.ani", MiraParts());
        chars.reader.Put("tove.png", SolidPng(40, 60, kTove));
        chars.reader.Put("tove.ani", paz::WriteCharDefinition(
                                         {Part("eye " + EyePartName(0), 10, 10, 8, 4, kEyeOpen)}));
        chars.reader.Put("grey.png", SolidPng(40, 60, kGrey));
        // A hat over the top rows; the rest of the overlay is clear.
        chars.reader.Put("hat.png", picturetest::EncodeRgbaPng(
                                        40, 60, [](u32, u32 y) { return y < 10 ? kHat : 0u; }));
    }
    ~EngineCharLifetimeTest() override {
        engine.reset();
        SetGraphicsClock(nullptr);
    }
    void ReachMessage(const std::string& text) {
        ASSERT_TRUE(RunUntil(kStateClick)) << "waiting for " << text;
        ASSERT_EQ(engine->GetMessageText().substr(0, text.size()), text);
    }
    void NextMessage(const std::string& text) {
        Click();
        ASSERT_TRUE(engine->Update());
        Tick();
        ReachMessage(text);
    }
    // A quick save where the script stands and a load of it: the saved message shows again.
    void SaveAndLoad(const std::string& message) {
        const std::string path = folder.path() + "/quick.sav";
        ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "quick", -1)) << engine->GetSaveError();
        ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag)) << engine->GetSaveError();
        ReachMessage(message);
    }
    u32 At(i32 x, i32 y) { return Compose().GetPixel(x, y); }
    CCharLayerManager& Chars() { return *engine->GetCharLayerManager(); }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
    LayerDoubleBuffer doubleBuffer{layers};
    chartest::GameGraphicsClock graphicsClock{clock};
    test::TempDir folder;
};

// The cases of a table, each run as it is and with a quick save and load on the way.
template <class Case>
class CaseTest : public EngineCharLifetimeTest,
                 public ::testing::WithParamInterface<std::tuple<Case, bool>> {};

template <class T>
std::string Label(const ::testing::TestParamInfo<std::tuple<T, bool>>& info) {
    return std::string(std::get<0>(info.param).label) + (std::get<1>(info.param) ? "Reloaded" : "");
}

// ---- which layers a stage clear leaves ----

struct ClearCase {
    const char* label;
    const char* load;  // the lines that bring the character in at x 600
    u32 before;        // at its place with message One
    u32 after;         // and after the stage change, with message Two
};

using StageClearTest = CaseTest<ClearCase>;

// A layer loaded held out and made available by the script keeps the mark of its hidden
// loading, and a stage clear leaves it; a layer whose definition was loaded in the open, or
// that has no definition to mark, goes. A save and load in between changes nothing.
TEST_P(StageClearTest, AStageClearLeavesTheLayersLoadedHeldOut) {
    const auto& [c, reload] = GetParam();
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n") + c.load +
                               ".message 1 * * One.\n.stage dock.png * 0 0\n"
                               ".message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    if (reload) SaveAndLoad("One.");
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), c.before)) << std::hex << At(600, Spots::kBodyY);
    NextMessage("Two.");
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), c.after)) << std::hex << At(600, Spots::kBodyY);
    EXPECT_EQ(Chars().FindById(3) != nullptr, c.after == kTove);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, StageClearTest,
    ::testing::Combine(
        ::testing::Values(
            ClearCase{"HeldOutThenAvailableStays",
                      ".char load -3 tove.png\n.char available 3\n.char pos 3 600 300\n", kTove,
                      kTove},
            ClearCase{"HeldOutWithoutDefinitionGoes",
                      ".char load -3 grey.png\n.char available 3\n.char pos 3 600 300\n", kGrey,
                      kDock},
            ClearCase{"LoadedInTheOpenGoes", ".char load 3 tove.png\n.char pos 3 600 300\n", kTove,
                      kDock},
            ClearCase{"StillHeldOutComesIn", ".char load -3 tove.png\n.char pos -3 600 300\n", kSea,
                      kTove}),
        ::testing::Bool()),
    Label<ClearCase>);

// The mark stays until the layer is brought in: the next stage clear leaves it again.
TEST_F(EngineCharLifetimeTest, AHeldOutLayerMadeAvailableOutlastsEveryClear) {
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load -3 tove.png\n.char available 3\n"
                ".char pos 3 600 300\n.stage dock.png * 0 0\n.message 1 * * One.\n"
                ".stage sea.png * 0 0\n.message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    ASSERT_NE(Chars().FindById(3), nullptr);
    EXPECT_EQ(Chars().FindById(3)->GetDefinitionKey().rfind('~', 0), 0u);
    SaveAndLoad("One.");
    EXPECT_EQ(Chars().FindById(3)->GetDefinitionKey().rfind('~', 0), 0u);
    NextMessage("Two.");
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), kTove)) << std::hex << At(600, Spots::kBodyY);
}

// The rows of a stage clear, each also through a save and a load between the messages: a kept
// character stands on with the next stage once, its keep spent; the clear after that takes it;
// a character loaded held out stays out of the picture until "available" or the next stage
// brings it in. The macros build on that: "@stage" keeps what stands and brings in what "@load"
// prepared.
struct ClearRowCase {
    const char* label;
    const char* script;  // Tove at x 600 with message One and message Two
    i32 id;              // hers
    u32 atOne, atTwo;
};

using StageClearRowTest = CaseTest<ClearRowCase>;

TEST_P(StageClearRowTest, EachRowHoldsThroughASave) {
    const auto& [c, reload] = GetParam();
    archive.Add("test.sc", c.script);
    Start("test.sc");
    ReachMessage("One.");
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), c.atOne)) << std::hex << At(600, Spots::kBodyY);
    if (reload) SaveAndLoad("One.");
    NextMessage("Two.");
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), c.atTwo)) << std::hex << At(600, Spots::kBodyY);
    const CCharLayer* tove = Chars().FindById(c.id);
    ASSERT_EQ(tove != nullptr, c.atTwo == kTove);
    if (tove) {
        EXPECT_FALSE(tove->GetKeep()) << "a clear spends the keep";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, StageClearRowTest,
    ::testing::Combine(
        ::testing::Values(
            ClearRowCase{"KeptStandsOnWithTheNextStage",
                         ".stage sea.png * 0 0\n.char load 3 tove.png\n.char pos 3 600 300\n"
                         ".char keep 3\n.message 1 * * One.\n.stage dock.png * 0 0\n"
                         ".message 2 * * Two.\n",
                         3, kTove, kTove},
            ClearRowCase{"TheNextClearTakesTheKeptOne",
                         ".stage sea.png * 0 0\n.char load 3 tove.png\n.char pos 3 600 300\n"
                         ".char keep 3\n.stage dock.png * 0 0\n.message 1 * * One.\n"
                         ".stage sea.png * 0 0\n.message 2 * * Two.\n",
                         3, kTove, kSea},
            ClearRowCase{"HeldOutUntilAvailable",
                         ".stage sea.png * 0 0\n.char load -3 tove.png\n.char pos -3 600 300\n"
                         ".message 1 * * One.\n.char available 3\n.message 2 * * Two.\n",
                         3, kSea, kTove},
            ClearRowCase{"MacroCharacterStandsThroughEveryStage",
                         "@define tove 100 600 300\n@load tove tove.png\n"
                         "@stage sea.png * 0 0\n.message 1 * * One.\n"
                         "@stage dock.png * 0 0\n.message 2 * * Two.\n",
                         110, kTove, kTove}),
        ::testing::Bool()),
    Label<ClearRowCase>);

// A motion picture is no character the stage clears: it stays, also when the game was saved
// and loaded before the clear.
TEST_F(EngineCharLifetimeTest, AMotionPictureStaysThroughAStageClear) {
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.animation load 3 gull\n.message 1 * * One.\n"
                ".stage dock.png * 0 0\n.message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    SaveAndLoad("One.");
    ASSERT_NE(Chars().FindMotion(3), nullptr);
    NextMessage("Two.");
    EXPECT_NE(Chars().FindMotion(3), nullptr);
}

// ---- what "order", "blendrate" and the moves show ----

struct ShowCase {
    const char* label;
    const char* show;       // shows the hidden character at x 300
    bool partsAfterReload;  // a running move is saved as landed, and its end shows them
};

using ShowPictureTest = CaseTest<ShowCase>;

// The statement shows the picture alone; the overlay and the eyes and mouth come out with the
// next "pos".
TEST_P(ShowPictureTest, ThePictureComesOutWithoutItsOverlayAndParts) {
    const auto& [c, reload] = GetParam();
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.char load 1 mira.png hat.png\n"
                                       ".char pos 1 300 300\n.char visible 1 off\n") +
                               c.show +
                               ".message 1 * * One.\n.char pos 1 300 300\n"
                               ".message 2 * * Two.\n");
    Start("test.sc");
    ReachMessage("One.");
    if (reload) SaveAndLoad("One.");
    const Spots at{300};
    const bool parts = reload && c.partsAfterReload;
    const struct {
        const char* what;
        i32 x, y;
        u32 alone, whole;
    } spots[] = {{"body", at.BodyX(), Spots::kBodyY, kMira, kMira},
                 {"hat", at.HatX(), Spots::kHatY, kMira, kHat},
                 {"eye", at.EyeX(), Spots::kEyeY, kMira, kEyeOpen},
                 {"mouth", at.MouthX(), Spots::kMouthY, kMira, kMouthShut}};
    Compose();
    for (const auto& s : spots)
        EXPECT_TRUE(Near(screen.GetPixel(s.x, s.y), parts ? s.whole : s.alone))
            << s.what << " with One: " << std::hex << screen.GetPixel(s.x, s.y);
    NextMessage("Two.");
    Compose();
    for (const auto& s : spots)
        EXPECT_TRUE(Near(screen.GetPixel(s.x, s.y), s.whole))
            << s.what << " with Two: " << std::hex << screen.GetPixel(s.x, s.y);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ShowPictureTest,
    ::testing::Combine(::testing::Values(ShowCase{"Order", ".char order 1 2\n", false},
                                         ShowCase{"BlendRate", ".char blendrate 1 256\n", false},
                                         ShowCase{"Move", ".char move 1 300 300 * * 100000\n",
                                                  true},
                                         ShowCase{"AllMove", ".char allmove 0 0 100000 *\n", true}),
                       ::testing::Bool()),
    Label<ShowCase>);

// ---- which followers a "pos" takes along ----

struct FollowCase {
    const char* label;
    const char* pos;  // the "pos" of the leader, from x 300 to x 400
    i32 gullX;        // where its motion picture stands then (it stood at 100)
};

using FollowerTest = CaseTest<FollowCase>;

// The followers of a layer shown by its id are those in the composition; by its negative id,
// those held out of it. A motion picture is in it.
TEST_P(FollowerTest, APosTakesTheFollowersOfItsKind) {
    const auto& [c, reload] = GetParam();
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.char load 1 mira.png\n"
                                       ".char pos 1 300 300\n.animation load 5 gull\n"
                                       ".animation pos 5 100 50\n.animation parent 5 1\n") +
                               c.pos + ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    if (reload) SaveAndLoad("One.");
    ASSERT_NE(Chars().FindMotion(5), nullptr);
    EXPECT_EQ(Chars().FindMotion(5)->GetX(), c.gullX);
    EXPECT_EQ(Chars().FindById(1)->GetX(), 400);
    EXPECT_TRUE(Near(At(400, Spots::kBodyY), kMira));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, FollowerTest,
    ::testing::Combine(::testing::Values(FollowCase{"ById", ".char pos 1 400 300\n", 200},
                                         FollowCase{"ByNegativeId", ".char pos -1 400 300\n", 100}),
                       ::testing::Bool()),
    Label<FollowCase>);

// ---- what a "load" records as seen ----

// The set lowers names; the filter prefix and the folder stay. The stage picture is recorded
// without either, which is how the gallery lists its pictures.
TEST_F(EngineCharLifetimeTest, ALoadRecordsThePictureAsWritten) {
    chars.reader.Put("Pim.png", SolidPng(40, 60, kGrey));
    chars.reader.Put("sub\\Tove.png", SolidPng(40, 60, kTove));
    backgrounds.reader.Put("sub\\ev001.png", SolidPng(kW, kH, kDock));
    archive.Add("test.sc",
                ".stage * [gamma=1.5]sub\\ev001.png 0 0\n.char load 1 [hflip]Pim.png\n"
                ".char load 2 sub\\Tove.png\n.char load 3 mira.png\n.char load 4 none.png\n"
                ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    const std::set<std::string> expected = {"[hflip]pim.png", "ev001.png", "mira.png",
                                            "sub\\tove.png"};
    EXPECT_EQ(seenSet.Names(), expected);
    EXPECT_TRUE(seenSet.Contains("ev001.png")) << "the gallery's name of the stage picture";
}

// ---- a load under the id 0 ----

struct LoadZeroCase {
    const char* label;
    const char* load;  // brings Tove in at x 600
};

using LoadZeroTest = CaseTest<LoadZeroCase>;

// The id 0 (also what an "@" name no macro defines reads as) makes room for its layer by
// clearing every layer: Tove stands alone, Mira loaded before her under her own id is gone.
TEST_P(LoadZeroTest, ALoadUnderTheIdZeroStandsAlone) {
    const auto& [c, reload] = GetParam();
    archive.Add("test.sc", std::string(".stage sea.png * 0 0\n.char load 1 mira.png\n"
                                       ".char pos 1 300 300\n") +
                               c.load + ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    if (reload) SaveAndLoad("One.");
    EXPECT_TRUE(Near(At(300, Spots::kBodyY), kSea)) << std::hex << At(300, Spots::kBodyY);
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), kTove)) << std::hex << At(600, Spots::kBodyY);
    EXPECT_EQ(Chars().Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, LoadZeroTest,
    ::testing::Combine(
        ::testing::Values(LoadZeroCase{"IdZero", ".char load 0 tove.png\n.char pos 0 600 300\n"},
                          LoadZeroCase{"UndefinedName",
                                       ".char load @nobody tove.png\n.char pos @nobody 600 300\n"}),
        ::testing::Bool()),
    Label<LoadZeroCase>);

// ---- a message's replacement of a layer ----

struct ReplacementCase {
    const char* label;
    i32 id;  // of the layer the message replaces
};

using MessageReplacementTest = CaseTest<ReplacementCase>;

// A message's "load" replaces the layer under its id and that layer's children, the id 0 as any
// other: the newcomer, made under the next id (whose layer gives way to it), takes the id over,
// and a layer under another id stays.
TEST_P(MessageReplacementTest, TheNewcomerTakesOverTheId) {
    const auto& [c, reload] = GetParam();
    chartest::PutMotionPicture(chars.reader, "gull", 30, kTove);
    const std::string id = std::to_string(c.id);
    const std::string next = std::to_string(c.id + 1);
    std::string script = ".stage sea.png * 0 0\n";
    script += ".char load " + id + " mira.png\n.char pos " + id + " 300 300\n";
    script += ".char load " + next + " grey.png\n.char pos " + next + " 600 300\n";
    script += ".char load 7 grey.png\n.char pos 7 800 300\n";
    script += ".animation load 5 gull\n.animation parent 5 " + id + "\n";
    script += ".message 1 * * One.\n.message 2 * * Two.\\x{load,0," + id + ",tove.png}\n";
    archive.Add("test.sc", script);
    Start("test.sc");
    ReachMessage("One.");
    NextMessage("Two.");
    if (reload) SaveAndLoad("Two.");
    EXPECT_TRUE(Near(At(300, Spots::kBodyY), kTove)) << std::hex << At(300, Spots::kBodyY);
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), kSea)) << "the next id's layer gave way";
    EXPECT_TRUE(Near(At(800, Spots::kBodyY), kGrey)) << "another id's layer stays";
    const CCharLayer* newcomer = Chars().FindById(c.id);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->GetImageName(), "tove.png");
    EXPECT_EQ(Chars().FindMotion(5), nullptr) << "the child went with the layer it replaced";
    EXPECT_EQ(Chars().Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Characters, MessageReplacementTest,
                         ::testing::Combine(::testing::Values(ReplacementCase{"IdZero", 0},
                                                              ReplacementCase{"IdTwo", 2}),
                                            ::testing::Bool()),
                         Label<ReplacementCase>);

// ---- what "size" and "blendrate" keep ----

// A resized picture keeps its top-left corner where it was; it does not stand on its old
// bottom centre.
TEST_F(EngineCharLifetimeTest, ASizeKeepsThePicturesCorner) {
    chars.reader.Put("wide.png", SolidPng(340, 246, kGrey));
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 wide.png\n.char pos 1 500 300\n"
                ".char size 1 60 60\n.message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    // Placed with its bottom centre at (500, 300), the picture's corner is at (330, 94).
    EXPECT_EQ(Chars().FindById(1)->Main().position, (Point{330, 94}));
    EXPECT_TRUE(Near(At(330 + 30, 94 + 30), kGrey)) << std::hex << At(330 + 30, 94 + 30);
    EXPECT_TRUE(Near(At(500, kH - 300 - 30), kSea)) << std::hex << At(500, kH - 300 - 30);
}

// The alpha a state line holds ("C", a tab, then the fields).
i32 SavedAlpha(const std::string& line) {
    CharState state;
    EXPECT_TRUE(ParseCharStateFields(line.substr(2), state)) << line;
    return state.alpha;
}

// A 255 after a 256 shows what the picture shows already and changes nothing: the scripted 256
// stays, in the record of the layer and in a save.
TEST_F(EngineCharLifetimeTest, ABlendRateOf256StaysThroughA255) {
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 3 tove.png\n.char pos 3 600 300\n"
                ".char blendrate 3 255\n.char blendrate 3 256\n.char blendrate 3 255\n"
                ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    EXPECT_EQ(SavedAlpha(engine->GetContext()->charLayerLines.at(3)), 256);
    SaveAndLoad("One.");
    EXPECT_EQ(SavedAlpha(Chars().FindById(3)->GetStateLine()), 256);
    EXPECT_TRUE(Near(At(600, Spots::kBodyY), kTove)) << std::hex << At(600, Spots::kBodyY);
}

// ---- the animated parts a definition brings ----

constexpr u32 kFrameA = 0xFFF08000u;
constexpr u32 kFrameB = 0xFF8000F0u;

paz::DefinitionEntry FrameList(const std::string& name) {
    paz::DefinitionEntry entry;
    entry.name = name;
    return entry;
}

// The definition of "mira.png" with its header promising more entries than it holds, or with
// its third entry's pixels cut short: the eyes and the mouth before the damage show all the
// same, and the log names the file and the entry where the damage lies.
struct DamageCase {
    const char* label;
    std::vector<u8> (*bytes)();
    const char* where;  // as the log names it
};

std::vector<u8> CountBeyondTheEntries() {
    std::vector<u8> file = MiraParts();
    file[2] = 200, file[3] = 0;  // more than the bytes could hold
    return file;
}

std::vector<u8> PixelsCutShort() {
    std::vector<u8> file =
        paz::WriteCharDefinition({Part("eye " + EyePartName(0), 10, 10, 8, 4, kEyeOpen),
                                  Part("mouth " + MouthPartName(0), 14, 30, 8, 4, kMouthShut),
                                  Part("hair wave", 0, 0, 20, 20, kFrameA)});
    file.resize(file.size() - 100);
    return file;
}

using DamagedDefinitionTest = CaseTest<DamageCase>;

TEST_P(DamagedDefinitionTest, ThePartsBeforeTheDamageShow) {
    const auto& [c, reload] = GetParam();
    chars.reader.Put("mira.ani", c.bytes());
    std::vector<std::string> logged;
    SetDebugOutput([&logged](const std::string& line) { logged.push_back(line); });
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    if (reload) SaveAndLoad("One.");
    SetDebugOutput({});
    const Spots at{300};
    EXPECT_TRUE(Near(At(at.EyeX(), Spots::kEyeY), kEyeOpen))
        << std::hex << At(at.EyeX(), Spots::kEyeY);
    EXPECT_TRUE(Near(At(at.MouthX(), Spots::kMouthY), kMouthShut))
        << std::hex << At(at.MouthX(), Spots::kMouthY);
    bool named = false;
    for (const std::string& line : logged)
        named = named || (line.find("mira.ani") != std::string::npos &&
                          line.find(c.where) != std::string::npos);
    EXPECT_TRUE(named) << (logged.empty() ? std::string("nothing logged") : logged.back());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, DamagedDefinitionTest,
    ::testing::Combine(::testing::Values(DamageCase{"CountBeyondTheEntries", CountBeyondTheEntries,
                                                    "entry 5 of 200"},
                                         DamageCase{"PixelsCutShort", PixelsCutShort,
                                                    "entry 3 of 3"}),
                       ::testing::Bool()),
    Label<DamageCase>);

// A part hidden with its character places nothing meanwhile: shown again, it shows the frame it
// showed, not the one its list reached while hidden. A load starts the list afresh: the part
// shows one of its frames at once.
TEST_F(EngineCharLifetimeTest, AHiddenPartKeepsTheFrameItShowed) {
    chars.reader.Put("mira.ani", paz::WriteCharDefinition({Part("hair a", 10, 10, 8, 4, kFrameA),
                                                           Part("hair b", 10, 10, 8, 4, kFrameB),
                                                           FrameList("hair a:300;b:100000")}));
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * One.\n.char visible 1 off\n.message 2 * * Two.\n"
                ".char visible 1 on\n.message 3 * * Three.\n");
    Start("test.sc");
    const Spots at{300};
    ReachMessage("One.");
    EXPECT_TRUE(Near(At(at.EyeX(), Spots::kEyeY), kFrameA));
    NextMessage("Two.");
    Frames(350);
    EXPECT_TRUE(Near(At(at.EyeX(), Spots::kEyeY), kSea))
        << "hidden: " << std::hex << At(at.EyeX(), Spots::kEyeY);
    NextMessage("Three.");
    EXPECT_TRUE(Near(At(at.EyeX(), Spots::kEyeY), kFrameA))
        << std::hex << At(at.EyeX(), Spots::kEyeY);
    SaveAndLoad("Three.");
    const u32 loaded = At(at.EyeX(), Spots::kEyeY);
    EXPECT_TRUE(Near(loaded, kFrameA) || Near(loaded, kFrameB)) << std::hex << loaded;
}

// An eye frame stored without a picture leaves the eye as it was for its step: through whole
// blinks the eye shows open or shut, never the face under it.
TEST_F(EngineCharLifetimeTest, AnEyeFrameWithoutPictureKeepsTheEyeShown) {
    chars.reader.Put("mira.ani", paz::WriteCharDefinition(
                                     {Part("eye " + EyePartName(0), 10, 10, 8, 4, kEyeOpen),
                                      FrameList("eye " + EyePartName(1)),
                                      Part("eye " + EyePartName(2), 10, 10, 8, 4, kEyeShut)}));
    system.SetInt("EYE_SEQ_DEFAULT", 5);  // 30 ticks a step, no pause
    archive.Add("test.sc",
                ".stage sea.png * 0 0\n.char load 1 mira.png\n.char pos 1 300 300\n"
                ".message 1 * * One.\n");
    Start("test.sc");
    ReachMessage("One.");
    const Spots at{300};
    int open = 0, shut = 0;
    std::vector<u32> others;
    for (int frame = 0; frame < 600; ++frame) {
        const u32 eye = At(at.EyeX(), Spots::kEyeY);
        if (Near(eye, kEyeOpen))
            ++open;
        else if (Near(eye, kEyeShut))
            ++shut;
        else
            others.push_back(eye);
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_GT(open, 0);
    EXPECT_GT(shut, 0) << "the eye went through its half-open step";
    EXPECT_TRUE(others.empty()) << others.size() << " frames showed " << std::hex
                                << (others.empty() ? 0u : others.front());
}

}  // namespace
}  // namespace vosk
