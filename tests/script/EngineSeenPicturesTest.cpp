// The stage picture of every ".stage" joins the seen pictures the gallery shows, unless the
// script keeps it out with the game variable "NOADDCGV"; so does every character picture a
// ".char load" shows.
#include <gtest/gtest.h>

#include <zlib.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "graphics/pictures/PictureArchives.h"
#include "stage/chars/CCharLayer.h"
#include "storystate/SavedGameFile.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

struct SeenCase {
    const char* label;
    const char* script;
    std::vector<std::string> seen;
};

// Named in test listings by its label.
void PrintTo(const SeenCase& c, std::ostream* out) {
    *out << c.label;
}

class EngineSeenPicturesTest : public test::EngineFixture,
                               public ::testing::WithParamInterface<SeenCase> {
  protected:
    EngineSeenPicturesTest() {
        SetPictureKey("");
        chars.reader.Put("mira.png",
                         picturetest::EncodeRgbaPng(8, 8, [](u32, u32) { return 0xFFE03030u; }));
    }
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
};

TEST_P(EngineSeenPicturesTest, StagePicturesAreRecorded) {
    archive.Add("test.sc", std::string(GetParam().script) + ".message 1 * * Hello.\n");
    Start("test.sc");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_EQ(seenPictures, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EngineSeenPicturesTest,
    ::testing::Values(
        SeenCase{"StagePicture", ".stage * ev001.png 0 0\n.stage sky.png * 0 0\n", {"ev001.png"}},
        SeenCase{"WithoutFilters", ".stage * [gamma=1.5]ev002.png 0 0\n", {"ev002.png"}},
        SeenCase{"KeptOut", ".set NOADDCGV = 1\n.stage * ev004.png 0 0\n", {}},
        SeenCase{"CharacterPicture", ".char load 1 mira.png\n", {"mira.png"}},
        SeenCase{"MissingCharacterPicture", ".char load 1 none.png\n", {}}),
    [](const ::testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.label); });

// "cgv.dat" as the program writes it (a zero word, then one zlib stream of the names, each ended
// by a line feed), with the stream damaged. `head` comes whole; the damage follows it.
enum class Damage { kChecksum, kBlockAfterHead };

std::vector<u8> DamagedSeenFile(const std::string& head, const std::string& tail, Damage damage) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    std::vector<u8> out(4 + 2 * (head.size() + tail.size()) + 64, 0);
    z.next_out = out.data() + 4;
    z.avail_out = static_cast<uInt>(out.size() - 4);
    const auto feed = [&](const std::string& text, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    };
    feed(head, Z_FULL_FLUSH);  // byte-aligned: the next block header starts a byte
    const size_t nextBlock = out.size() - z.avail_out;
    feed(tail, Z_FINISH);
    out.erase(out.end() - z.avail_out, out.end());
    deflateEnd(&z);
    if (damage == Damage::kChecksum) out.back() ^= 0x55;
    if (damage == Damage::kBlockAfterHead) out[nextBlock] = 0x06;  // block type 3 does not exist
    return out;
}

std::string NamesText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

struct DamagedFileCase {
    const char* label;
    std::vector<std::string> before;  // the names before the damage
    std::vector<std::string> after;   // the names after it
    Damage damage;
};

void PrintTo(const DamagedFileCase& c, std::ostream* out) {
    *out << c.label;
}

class EngineSeenFileTest : public test::EngineFixture,
                           public ::testing::WithParamInterface<DamagedFileCase> {
  protected:
    EngineSeenFileTest() {
        adjustEnvironment = [this](EngineEnvironment& env) {
            env.saveSeenPictures = [this] { EXPECT_TRUE(seenSet.Save()); };
        };
        seenSet.SetFileName(path);
        seenSet.SetSaveOnExit(false);
    }
    const std::string path = settingsFolder / "cgv.dat";
};

// A damaged "cgv.dat" gives the names inflated before the damage; the next save of the set keeps
// them beside the picture the story shows, so the gallery loses nothing it had.
TEST_P(EngineSeenFileTest, ADamagedFileKeepsTheNamesBeforeTheDamage) {
    const DamagedFileCase& c = GetParam();
    settingsFolder.Write("cgv.dat",
                         DamagedSeenFile(NamesText(c.before), NamesText(c.after), c.damage));
    EXPECT_FALSE(seenSet.Load()) << "the damage is told";
    archive.Add("test.sc", ".stage * field.png 0 0\n.message 1 * * Hello.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    ASSERT_TRUE(engine->SaveGame(settingsFolder / "s.sav", kSaveTag, "", -1));

    NameSet saved;
    saved.SetFileName(path);
    saved.SetSaveOnExit(false);
    EXPECT_TRUE(saved.Load());
    std::set<std::string> expected(c.before.begin(), c.before.end());
    expected.insert("field.png");
    EXPECT_EQ(saved.Names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Damage, EngineSeenFileTest,
                         ::testing::Values(
                             DamagedFileCase{
                                 "Checksum", {"a.png", "b.png", "c.png"}, {}, Damage::kChecksum},
                             DamagedFileCase{"MidStream",
                                             {"n1.png", "n2.png", "n3.png", "n4.png", "n5.png",
                                              "n6.png", "n7.png", "n8.png", "n9.png"},
                                             {"x.png", "y.png"},
                                             Damage::kBlockAfterHead}),
                         [](const ::testing::TestParamInfo<DamagedFileCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vosk
