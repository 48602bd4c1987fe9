// The line searches answer as a walk over the lines would, wherever the lines fall against the
// sixteen-byte steps of the fast search.
#include "core/LineScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vosk {
namespace {

// Splits text at '\n' into views into the same text. Inner empty lines are kept, but a trailing
// newline adds no empty last line; for example, "a\n\nb\n" gives "a", "", "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Valid only for a view taken from text itself, since it subtracts pointers.
size_t Offset(std::string_view text, std::string_view line) {
    return static_cast<size_t>(line.data() - text.data());
}

// Texts whose interesting lines begin at every offset around a sixteen-byte step, among lines
// that hold the searched bytes elsewhere than at their start.
std::vector<std::string> Texts() {
    // With pad running from 0 to 39, each line start moves across the sixteen-byte steps. The
    // filler holds 'L', 'Z', "CP1\t" and "ZZ" mid-line, so a match that is not at a line start
    // must be ignored.
    std::vector<std::string> texts = {"", "\n", "L", "ZZ", "\n\nL", "xL\nyZ\n"};
    for (size_t pad = 0; pad < 40; ++pad) {
        const std::string filler = std::string(pad, 'x') + "LZ CP1\tZZ";
        const std::string tail(40, 'y');
        texts.push_back(filler + "\nCP1\t\nCP1\t7\nL3\tz\nZZ\n" + tail);
        texts.push_back(filler + "\nCP1\t7\n" + tail + "\nZZ\n" + tail);
        texts.push_back(filler + "\nZZ");
        texts.push_back(std::string(pad, '\n') + "L");
        texts.push_back(filler + "\n" + filler + "\n" + std::string(pad % 7, 'a') + "\nZZ\nLast");
    }
    return texts;
}

TEST(LineScanTest, FindsLinesByTheirFirstByte) {
    for (const std::string& text : Texts())
        for (size_t from = 0; from <= text.size(); ++from) {
            // Only offset 0 or an offset just after a newline is a line start. The expected answer
            // stays text.size() when no later line begins with 'L' or 'Z'.
            if (from != 0 && text[from - 1] != '\n') continue;
            size_t expected = text.size();
            for (std::string_view line : Lines(std::string_view(text).substr(from)))
                if (!line.empty() && (line[0] == 'L' || line[0] == 'Z')) {
                    expected = Offset(text, line);
                    break;
                }
            EXPECT_EQ(FindLineStartingWith(text, from, 'L', 'Z'), expected)
                << "from " << from << " in [" << text << "]";
        }
}

TEST(LineScanTest, FindsWholeLinesAndPrefixedValues) {
    for (const std::string& text : Texts()) {
        size_t whole = std::string_view::npos;
        size_t value = std::string_view::npos;
        // The reference answer is the first line exactly "ZZ", and the value after the first
        // "CP1\t" line holding at least one more byte. A bare "CP1\t" line is skipped, and npos
        // means no such line.
        for (std::string_view line : Lines(text)) {
            if (whole == std::string_view::npos && line == "ZZ") whole = Offset(text, line);
            if (value == std::string_view::npos && line.size() > 4 && line.substr(0, 4) == "CP1\t")
                value = Offset(text, line) + 4;
        }
        EXPECT_EQ(FindWholeLine(text, "ZZ"), whole) << "[" << text << "]";
        EXPECT_EQ(FindValueOfPrefixedLine(text, "CP1\t"), value) << "[" << text << "]";
    }
}

TEST(LineScanTest, CountsTheLinesThatAreNotEmpty) {
    struct Case {
        const char* text;
        size_t lines;
    };
    // "\na\nb" counts 2: the leading empty line is skipped, and the last line counts without a
    // newline.
    for (const Case c :
         {Case{"", 0}, Case{"\n\n", 0}, Case{"a", 1}, Case{"a\n\nb\n", 2}, Case{"\na\nb", 2}})
        EXPECT_EQ(CountNonEmptyLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace vosk
