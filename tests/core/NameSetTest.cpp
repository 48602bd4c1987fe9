/*
 * Checks NameSet, a set of names that can lower ASCII capitals on the way in and that loads from
 * and saves to a zlib-compressed file of names, each ended by a line feed. The helpers inflate or
 * deflate a whole file through ZInflator and ZDeflator, so a test can read the saved text or plant
 * a file of its own, and they count folder entries to catch a leftover temporary file. Each test
 * gets a fresh temporary folder from the fixture, with path_ pointing at "cgv.dat" inside it. A
 * set built with a path saves in its destructor, as the round-trip test relies on, so tests that
 * load damaged or hand-made files call SetSaveOnExit(false) to keep that save from overwriting
 * them.
 */
#include "core/NameSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/ZlibStreams.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// Inflates in 256-byte pieces and appends each one. An unopenable file gives the marker
// "<unreadable>", so an expected-text comparison fails visibly.
std::string InflateFile(const std::string& path) {
    ZInflator reader;
    if (!reader.Open(path)) return "<unreadable>";
    std::string text;
    char buffer[256];
    // The loop stops on any result of zero or less, so a read error ends it just as the end of the
    // stream does, and the text inflated so far is returned.
    for (int n; (n = reader.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

// ASSERT_TRUE in a void helper returns only from the helper. The calling test keeps running, but
// gtest still records the failure.
void DeflateFile(const std::string& path, const std::string& text) {
    ZDeflator writer;
    ASSERT_TRUE(writer.Open(path.c_str()));
    ASSERT_TRUE(writer.Write(text.data(), static_cast<u32>(text.size())));
    ASSERT_TRUE(writer.Close());
}

// Counts every entry directly in the folder, files and folders alike, without recursing, because
// directory_iterator does not descend.
size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

class NameSetTest : public ::testing::Test {
  protected:
    test::TempDir dir_;
    // Members are initialised in declaration order, so dir_ exists before this path is built from
    // it.
    std::string path_ = dir_ / "cgv.dat";
};

TEST_F(NameSetTest, LowerCasingSetFindsEitherCaseAndStoresLowered) {
    NameSet set;
    set.SetFileName(path_);
    set.SetLowerCase(true);
    set.Add("EV_Yrsa01.PNG");
    set.Add("bg_sky");
    EXPECT_TRUE(set.Contains("ev_yrsa01.png"));
    EXPECT_TRUE(set.Contains("BG_SKY"));
    // An empty name is never contained, even with lower-casing on.
    EXPECT_FALSE(set.Contains(""));
    ASSERT_TRUE(set.Save());
    // Names() is a std::set, so the file lists names in sorted order, each lowered and ended by a
    // line feed: "bg_sky" comes before "ev_yrsa01.png".
    EXPECT_EQ(InflateFile(path_), "bg_sky\nev_yrsa01.png\n");
}

TEST_F(NameSetTest, WithoutLowerCasingNamesAreExact) {
    NameSet set;
    set.Add("Pose");
    EXPECT_TRUE(set.Contains("Pose"));
    EXPECT_FALSE(set.Contains("pose"));
}

TEST_F(NameSetTest, DoubleByteCharactersAreNotLowered) {
    NameSet set;
    set.SetLowerCase(true);
    set.Add(
        "\x83\x41"
        "ABC");  // a katakana whose trail byte is 'A'
    // Only the single-byte "ABC" is lowered. The byte after the lead byte equals 'A' but stays as
    // it is, because it belongs to the two-byte character.
    EXPECT_EQ(*set.Names().begin(),
              "\x83\x41"
              "abc");
}

TEST_F(NameSetTest, AddingTwiceStoresOnceAndEmptyNamesAreIgnored) {
    NameSet set;
    set.Add("a");
    set.Add("a");
    set.Add("");
    EXPECT_EQ(set.Count(), 1u);
}

TEST_F(NameSetTest, AddFileNameTakesTheLastBackslashComponent) {
    NameSet set;
    // Only a backslash separates folders here: "bg\\day\\sky01.png" keeps "sky01.png", while
    // "dir/with/slashes.png" is stored whole.
    set.AddFileName("bg\\day\\sky01.png");
    set.AddFileName("plain.png");
    set.AddFileName("dir/with/slashes.png");
    EXPECT_EQ(set.Names(),
              (std::set<std::string>{"dir/with/slashes.png", "plain.png", "sky01.png"}));
}

TEST_F(NameSetTest, EraseIsExact) {
    NameSet set;
    set.SetLowerCase(true);
    set.Add("Name");
    // Erase does not lower its argument. With lower-casing on, "Name" was stored as "name", so
    // only the exact stored spelling is removed.
    EXPECT_FALSE(set.Erase("Name"));
    EXPECT_FALSE(set.Erase(""));
    EXPECT_TRUE(set.Erase("name"));
    EXPECT_EQ(set.Count(), 0u);
}

TEST_F(NameSetTest, RoundTripKeepsNamesAlreadyThere) {
    {
        NameSet set(path_);
        set.Add("one");
        set.Add("two");
    }  // saved by the destructor
    NameSet loaded;
    loaded.SetFileName(path_);
    // A name added before Load is still there afterwards, because Load merges the file's names
    // into the set rather than replacing it.
    loaded.Add("zero");
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Names(), (std::set<std::string>{"one", "two", "zero"}));
    // Stops the destructor from writing the merged set back over the file the other block saved.
    loaded.SetSaveOnExit(false);
}

TEST_F(NameSetTest, LastNameWithoutLineFeedIsLost) {
    // In "x\n\ny" the empty line adds nothing, and "y" has no line feed after it, so it is
    // dropped.
    DeflateFile(path_, "x\n\ny");
    NameSet set;
    set.SetFileName(path_);
    ASSERT_TRUE(set.Load());
    EXPECT_EQ(set.Names(), std::set<std::string>{"x"});
    set.SetSaveOnExit(false);
}

TEST_F(NameSetTest, SavingAnEmptySetLeavesTheFileAlone) {
    // Writes seven plain bytes. Saving an empty set returns false and leaves them unchanged
    // instead of writing an empty list.
    dir_.Write("cgv.dat", "keep me");
    NameSet set;
    set.SetFileName(path_);
    EXPECT_FALSE(set.Save());
    EXPECT_EQ(dir_.Read("cgv.dat").size(), 7u);
}

TEST_F(NameSetTest, WithoutAFileNameNothingLoadsOrSaves) {
    NameSet set;
    set.Add("a");
    EXPECT_FALSE(set.Load());
    EXPECT_FALSE(set.Save());
}

TEST_F(NameSetTest, MissingOrCorruptFilesLoadNothingAndDoNotCrash) {
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    // The cases are: fewer bytes than the four-byte leading word, a nonzero leading word, a body
    // that is not a zlib stream, and a leading word with no stream after it.
    const Case cases[] = {
        {"short", {0, 0}},
        {"header word not zero", {1, 0, 0, 0, 0x78, 0x9C}},
        {"not a zlib stream", {0, 0, 0, 0, 'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'}},
        {"empty stream", {0, 0, 0, 0}},
    };
    NameSet missing;
    missing.SetFileName(dir_ / "missing.dat");
    EXPECT_FALSE(missing.Load());
    missing.SetSaveOnExit(false);
    for (const auto& c : cases) {
        dir_.Write("bad.dat", c.bytes);
        NameSet set;
        set.SetFileName(dir_ / "bad.dat");
        set.SetSaveOnExit(false);
        (void)set.Load();  // refused or read as empty: either way nothing is kept
        EXPECT_EQ(set.Count(), 0u) << c.what;
    }
}

TEST_F(NameSetTest, TruncatedFileGivesTheNamesBeforeTheCut) {
    std::string text;
    // Builds 2000 lines, "picture_0\n" up to "picture_1999\n". Cutting the compressed file in half
    // breaks the stream partway, so Load reports failure but keeps the names inflated before the
    // cut.
    for (int i = 0; i < 2000; ++i) text += "picture_" + std::to_string(i) + "\n";
    DeflateFile(path_, text);
    std::filesystem::resize_file(path_, std::filesystem::file_size(path_) / 2);
    NameSet set;
    set.SetFileName(path_);
    set.SetSaveOnExit(false);
    EXPECT_FALSE(set.Load());
    EXPECT_GT(set.Count(), 0u);
    EXPECT_LT(set.Count(), 2000u);
}

TEST_F(NameSetTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    // A folder takes the target's name, so the file cannot be written. Afterwards the folder is
    // still there and is the only entry, so no temporary file was left beside it.
    std::filesystem::create_directory(dir_ / "taken");  // the target is a folder
    NameSet set;
    set.SetFileName(dir_ / "taken");
    set.SetSaveOnExit(false);
    set.Add("a");
    EXPECT_FALSE(set.Save());
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "taken"));
    EXPECT_EQ(FilesIn(dir_.path()), 1u);

    // A target whose parent folders do not exist fails as well.
    set.SetFileName(dir_ / "no/such/folder/cgv.dat");
    set.SetSaveOnExit(false);
    EXPECT_FALSE(set.Save());
}

TEST_F(NameSetTest, SaveReplacesTheOldFileWhole) {
    // Two sets share one path. The second Save replaces the content whole, with no merge of "old",
    // and still leaves a single file in the folder.
    NameSet first(path_);
    first.Add("old");
    ASSERT_TRUE(first.Save());
    first.SetSaveOnExit(false);
    NameSet second(path_);
    second.Add("new");
    ASSERT_TRUE(second.Save());
    second.SetSaveOnExit(false);
    EXPECT_EQ(InflateFile(path_), "new\n");
    EXPECT_EQ(FilesIn(dir_.path()), 1u);
}

}  // namespace
}  // namespace vosk
