#include "core/FileNameCase.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vosk {
namespace {

struct CaseLookup {
    const char* wanted;  // inside the folder
    const char* found;   // inside the folder; the wanted path itself when nothing matches
};

TEST(FileNameCase, TheExactNameFirstThenAnyCaseLevelByLevel) {
    test::TempDir dir;
    for (const char* name : {"Bg.paz", "VOICE.paz", "both.txt", "BOTH.txt", "ab.txt", "AB.txt",
                             "Sub/Deep/File.TXT", "sub2/x"})
        dir.Write(name, std::string("x"));
    const CaseLookup cases[] = {
        {"Bg.paz", "Bg.paz"},
        {"bg.paz", "Bg.paz"},
        {"voice.PAZ", "VOICE.paz"},
        {"both.txt", "both.txt"},  // exact, though another case is there too
        {"Both.txt", "BOTH.txt"},  // several in other cases: the first in byte order
        {"Ab.txt", "AB.txt"},
        {"sub/deep/file.txt", "Sub/Deep/File.TXT"},
        {"SUB2/X", "sub2/x"},
        {"missing.paz", "missing.paz"},
        {"sub/missing/file.txt", "sub/missing/file.txt"},
        {"bg.pa", "bg.pa"},  // only whole names match
    };
    for (const CaseLookup& c : cases)
        EXPECT_EQ(FindPathIgnoringCase(dir / c.wanted), dir / c.found) << c.wanted;
    EXPECT_EQ(FindPathIgnoringCase(""), "");
}

}  // namespace
}  // namespace vosk
