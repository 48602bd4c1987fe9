// Every field a restore reads from a saved game, given bad values: missing, empty, not a number,
// the ends of int32 and doubles that are not numbers. A load either refuses the file (with a
// reason, the engine untouched) or applies values the engine can show; nothing crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/HexDouble.h"
#include "script/engine/SavedContextCheck.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "tests/script/EngineFixture.h"
#include "tests/storystate/HandMadeSave.h"
#include "ui/CBacklog.h"
#include "ui/MessagePanelLayout.h"
#include "ui/SaveSlots.h"

namespace vosk {
namespace {

using test::EngineFixture;

// A context with every kind of field set, so that each "!" name appears in the variables block.
ScriptEngineContext FullContext() {
    ScriptEngineContext c;
    c.scriptFilename = "a.sc";
    c.scriptId = 2;
    c.scriptPointer = 1;
    c.panelMode = 0;
    c.stageBGFilename = "bg.png";
    c.stageFGFilename = "fg.png";
    c.stageBGX = 10;
    c.stageFGY = 20;
    c.standFilenames = {"st.png"};
    c.standPositions = {300};
    c.standOffsets = {4};
    c.frameFilename = "frame.png";
    c.overlayFGFilename = "ov.png";
    c.screenBGFilename = "scr.png";
    c.bgH = 30;
    c.stV = -20;
    c.bgmFilename = "music";
    c.bgmVolume = 80;
    c.se1Filename = "se";
    c.effMethod = "rain";
    c.trMethod = 1;
    c.angBG = 0.25;
    c.rotBGDest = {512, 320};
    c.angFG = 0.5;
    c.rotFGSource = {100, 100};
    c.charLayerLines[1] = "C\tnone.png\t\t\t100\t0\t1\t256\t-1\t-1\t0\t1\t1\t-1\t0";
    return c;
}

class SavedGameBadInputTest : public EngineFixture {
  protected:
    void SetUp() override {
        archive.Add("a.sc", ".message 1 * * One.\n.message 2 * * Two.\n.message 3 * * Three.\n");
        Start("a.sc");
        ASSERT_TRUE(RunUntil(kStateClick));
        Variable fields;
        StoreContextVariables(FullContext(), &fields);
        good = fields.Entries();
    }
    std::string Path() const { return folder.path() + "/bad.sav"; }

    test::TempDir folder;
    Variable::Map good;
};

// What the engine may hold after a load that was accepted.
void ExpectShowable(const ScriptEngineContext& c, const std::string& what) {
    EXPECT_TRUE(std::isfinite(c.angBG)) << what;
    EXPECT_TRUE(std::isfinite(c.angFG)) << what;
    EXPECT_TRUE(IsPanelLayoutMode(c.panelMode)) << what;
    for (const i32 v : {c.stageBGX, c.stageBGY, c.stageFGX, c.stageFGY, c.rotBGDest.x,
                        c.rotBGDest.y, c.rotFGSource.x, c.rotFGSource.y}) {
        EXPECT_LE(std::abs(v), kSavedPositionLimit) << what;
    }
    for (const i32 v : c.standPositions) EXPECT_LE(std::abs(v), kSavedPositionLimit) << what;
    EXPECT_LE(std::abs(c.bgH), 180) << what;
}

TEST_F(SavedGameBadInputTest, EveryFieldWithEveryBadValue) {
    // Missing is the empty optional.
    const std::vector<std::optional<std::string>> values = {
        std::nullopt,
        "",
        "abc",
        "-2147483648",
        "2147483647",
        DoubleToHex(std::nan("")),
        DoubleToHex(INFINITY),
        DoubleToHex(-INFINITY),
    };
    int refused = 0;
    int accepted = 0;
    for (const auto& [name, goodValue] : good) {
        for (const std::optional<std::string>& value : values) {
            Variable::Map vars = good;
            if (value)
                vars[name] = *value;
            else
                vars.erase(name);
            const std::string what = name + " = " + value.value_or("(missing)");
            folder.Write("bad.sav",
                         test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(vars)));
            const Variable::Map before = game.Entries();
            const i32 state = engine->GetState();
            const i32 position = engine->GetScriptPosition();
            if (!engine->RestoreFromSave(Path(), kSaveTag)) {
                ++refused;
                EXPECT_FALSE(engine->GetSaveError().empty()) << what;
                EXPECT_EQ(game.Entries(), before) << what;
                EXPECT_EQ(engine->GetState(), state) << what;
                EXPECT_EQ(engine->GetScriptPosition(), position) << what;
                continue;
            }
            ++accepted;
            ExpectShowable(*engine->GetContext(), what);
            // The restored screen is built and the saved message shown again.
            ASSERT_TRUE(RunUntil(kStateClick)) << what;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

TEST_F(SavedGameBadInputTest, RefusedValuesAndTheirReasons) {
    struct Case {
        const char* name;
        std::string value;
        const char* reason;  // part of the message
    };
    const Case cases[] = {
        {"!angBG", DoubleToHex(std::nan("")), "not a number"},
        {"!angFG", DoubleToHex(INFINITY), "not a number"},
        {"!panel_Mode", "2147483647", "message window"},
        {"!panel_Mode", "7", "message window"},
        {"!panel_Mode", "-1", "message window"},
        {"!script_Filename", "", "names no script"},
    };
    for (const Case& c : cases) {
        Variable::Map vars = good;
        vars[c.name] = c.value;
        folder.Write("bad.sav", test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(vars)));
        EXPECT_FALSE(engine->RestoreFromSave(Path(), kSaveTag)) << c.name << " " << c.value;
        EXPECT_NE(engine->GetSaveError().find(c.reason), std::string::npos)
            << c.name << ": " << engine->GetSaveError();
        EXPECT_EQ(engine->GetMessageText(), "One.") << "the story stays on its line";
    }
}

TEST_F(SavedGameBadInputTest, ClampedValuesLoad) {
    struct Case {
        const char* name;
        const char* value;
        i32 ScriptEngineContext::*field;
        i32 expected;
    };
    const Case cases[] = {
        {"!stage_BGX", "-2147483648", &ScriptEngineContext::stageBGX, -kSavedPositionLimit},
        {"!stage_FGY", "2147483647", &ScriptEngineContext::stageFGY, kSavedPositionLimit},
        // The music's statement volume is kept as written; the music plays at full scale.
        {"!bgm_Volume", "2147483647", &ScriptEngineContext::bgmVolume, 2147483647},
        {"!bgH", "-2147483648", &ScriptEngineContext::bgH, -180},
        {"!stS", "1000", &ScriptEngineContext::stS, 100},
    };
    for (const Case& c : cases) {
        Variable::Map vars = good;
        vars[c.name] = c.value;
        folder.Write("bad.sav", test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(vars)));
        ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag)) << engine->GetSaveError();
        EXPECT_EQ(engine->GetContext()->*c.field, c.expected) << c.name;
    }
    Variable::Map vars = good;
    vars["!stage_StandPos0"] = "2147483647";
    folder.Write("bad.sav", test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(vars)));
    ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag));
    ASSERT_EQ(engine->GetContext()->standPositions.size(), 1u);
    EXPECT_EQ(engine->GetContext()->standPositions[0], kSavedPositionLimit);
    ASSERT_TRUE(RunUntil(kStateClick));
}

// A save tag is compared whole: the slot lists a save exactly when the load takes it, so another
// edition's save (or one whose tag is cut) shows no date, never takes the red mark, and choosing
// it says why.
TEST_F(SavedGameBadInputTest, TheSlotListsASaveOnlyWhenItsTagIsTheEditionsOwn) {
    const struct {
        const char* label;
        std::string tag;
        bool loads;
    } cases[] = {
        {"the edition's own", kSaveTag, true},
        {"another edition's", "vock_en 1.00", false},  // byte 6 of the file XOR 0x10
        {"cut", "vosk_en 1.0", false},
        {"longer", std::string(kSaveTag) + " ", false},
        {"none", "", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine->SaveGame(Path(), c.tag, "Quick save", -1)) << c.label;
        const SaveSlotInfo slot = ProbeSaveSlot(Path());
        EXPECT_TRUE(slot.saveExists) << c.label;
        EXPECT_EQ(slot.used, c.loads) << c.label;
        EXPECT_EQ(slot.written.has_value(), c.loads) << c.label;
        EXPECT_EQ(slot.comment, c.loads ? "Quick save" : "") << c.label;
        EXPECT_EQ(engine->RestoreFromSave(Path(), kSaveTag), c.loads) << c.label;
        if (!c.loads) {
            EXPECT_EQ(engine->GetSaveError(), "the saved game belongs to another edition");
        }
    }
}

// Backlog entries keep a screen of their own in the saved game, read when the view shows them:
// extreme values there are checked as the load checks its own context.
TEST_F(SavedGameBadInputTest, BacklogScreensWithExtremeValuesAreCheckedWhenViewed) {
    ScriptEngineContext wild = FullContext();
    wild.angBG = std::nan("");
    wild.stageBGX = INT32_MIN;
    wild.panelMode = INT32_MAX;
    ScriptEngineContext far = FullContext();
    far.standPositions = {INT32_MAX};
    far.stageFGY = INT32_MIN;
    CBacklog& backlog = engine->GetBacklog();
    backlog.Add("", "", "Wild.", 1, 0, &wild);
    backlog.Add("", "", "Far.", 1, 0, &far);
    ASSERT_TRUE(engine->SaveGame(Path(), kSaveTag, "", -1));
    ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag)) << engine->GetSaveError();
    ASSERT_TRUE(RunUntil(kStateClick));
    engine->OnKey(kKeyPageUp);
    ASSERT_TRUE(RunUntil(kStateBacklog));
    for (int step = 0; step < 4; ++step) {
        engine->OnKey(kKeyUp);
        ASSERT_TRUE(engine->Update());
        Tick();
        ExpectShowable(*engine->GetContext(), "backlog step " + std::to_string(step));
    }
    engine->OnKey(kKeyEscape);
    ASSERT_TRUE(RunUntil(kStateClick));
    ExpectShowable(*engine->GetContext(), "after the backlog");
}

TEST_F(SavedGameBadInputTest, AnUnknownMessageIdIsLoggedAndStartsAtTheTop) {
    std::vector<std::string> logged;
    Variable::Map vars = good;
    vars["!script_ID"] = "99";
    folder.Write("bad.sav", test::HandMadeSave(kSaveTag, "", 0, test::HandMadeVariables(vars)));
    engine.reset();
    adjustEnvironment = [&](EngineEnvironment& env) {
        env.log = [&](const std::string& line) { logged.push_back(line); };
    };
    Start("a.sc");
    ASSERT_TRUE(engine->RestoreFromSave(Path(), kSaveTag));
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageText(), "One.");
    bool told = false;
    for (const std::string& line : logged)
        told = told || line.find("message 99") != std::string::npos;
    EXPECT_TRUE(told);
}

}  // namespace
}  // namespace vosk
