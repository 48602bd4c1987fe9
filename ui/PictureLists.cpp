/*
 * Reads the gallery's picture lists from archive text, finds the starred group heads, slices out
 * groups, and widens the seen set by fixed name pairs. LoadPictureList reads the entry whole and
 * hands the text to ParsePictureList. PictureGroupHeads and PictureGroup then work on the parsed
 * names by index.
 */
#include "ui/PictureLists.h"

#include <array>
#include <sstream>

#include "core/FileReader.h"
#include "core/NameSet.h"

namespace vosk {
namespace {

bool IsHead(const std::string& name) {
    return !name.empty() && name[0] == '*';
}

struct SeenAlias {
    const char* seen;
    const char* implied;
};

// For each pair, a set holding the first name gains the second. Applying the pairs twice changes
// nothing more.
constexpr std::array<SeenAlias, 4> kSeenAliases = {{
    {"ev038a01_mugai_a.png", "ev038a01.png"},
    {"ev_add02_up01.png", "ev244a02.png"},
    {"ev_add01_chara_03.png", "ev248b01.png"},
    {"ev_add02_up03.png", "ev244b04_02.png"},
}};

}  // namespace

std::string PictureListEntryName(int list) {
    // Any list other than 0 maps to list 1's entry, so 2 or -1 also give "cgmode1list.txt".
    return "cgmode" + std::string(list == 0 ? "0" : "1") + "list.txt";
}

std::vector<std::string> ParsePictureList(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::string line;
    while (names.size() < kMaxPictureListNames && std::getline(lines, line)) {
        // Stripping the CR makes CR LF files yield the same names. A line holding only a CR
        // becomes empty and is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line.size() > kMaxPictureNameLength) continue;
        names.push_back(line);
    }
    return names;
}

std::vector<std::string> LoadPictureList(FileReader* reader, int list) {
    if (!reader || !reader->OpenEntry(PictureListEntryName(list).c_str())) return {};
    const u32 size = reader->GetSize();
    // An oversize entry gets an empty buffer, so nothing is read. It is rejected only after the
    // entry is closed.
    std::string text(size <= kMaxPictureListBytes ? size : 0, '\0');
    u32 done = 0;
    while (done < text.size()) {
        const i32 n = reader->Read(text.data() + done, static_cast<u32>(text.size()) - done);
        // A short or failed read ends the loop, and the done != size check below then drops the
        // partial text.
        if (n <= 0) break;
        done += static_cast<u32>(n);
    }
    (void)reader->CloseEntry();
    if (size > kMaxPictureListBytes || done != size) return {};
    return ParsePictureList(text);
}

std::vector<u32> PictureGroupHeads(const std::vector<std::string>& names) {
    std::vector<u32> heads;
    for (size_t i = 0; i < names.size(); ++i)
        if (IsHead(names[i])) heads.push_back(static_cast<u32>(i));
    return heads;
}

std::string PictureGroupHeadName(const std::string& name) {
    return IsHead(name) ? name.substr(1) : name;
}

std::vector<std::string> PictureGroup(const std::vector<std::string>& names, size_t head) {
    std::vector<std::string> group;
    if (head >= names.size()) return group;
    group.push_back(PictureGroupHeadName(names[head]));
    // A head followed directly by another head gives a group of one name.
    for (size_t i = head + 1; i < names.size() && !IsHead(names[i]); ++i) group.push_back(names[i]);
    return group;
}

void ApplySeenPictureAliases(NameSet& seen) {
    for (const SeenAlias& alias : kSeenAliases) {
        if (seen.Contains(alias.seen) && !seen.Contains(alias.implied)) seen.Add(alias.implied);
    }
}

}  // namespace vosk
