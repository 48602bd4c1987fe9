/*
 * Builds and queries the two speaker tables held in the app globals. LoadSpeakerIndex reads the
 * sys archive's names entry whole and hands its bytes to ParseSpeakerIndex. BuildSpeakerNameTable
 * fills the name pairs from a built-in list, which LookupSpeakerName reads through a one-entry
 * cache; it must run before any lookup finds a pair, and it empties the cache so no answer from an
 * earlier table survives. WriteDebugInfo appends lines to a file in the program folder.
 */
#include "shell/SpeakerNames.h"

#include <cstdio>

#include "shell/AppGlobals.h"
#include "shell/SaveFolder.h"

namespace vosk {

namespace {

constexpr char kNamesEntry[] = "names.txt";
constexpr char kOtherSpeaker[] = "etc";

struct NamePair {
    const char* first;
    const char* paired;  // cp932
};

constexpr NamePair kBuiltInPairs[] = {
    {"Yrsa", "\x83\x43\x83\x8B\x83\x54"},           // イルサ
    {"Pellaru", "\x83\x79\x83\x89\x83\x8B"},        // ペラル
    {"Moroka", "\x90\x58\x89\xAA"},                 // 森岡
    {"Quess", "\x83\x4E\x83\x46\x83\x58"},          // クェス
    {"Suvi", "\x90\x9F\x93\xFA"},                   // 澄日
    {"Harune", "\x83\x6E\x83\x8B\x83\x6C"},         // ハルネ
    {"Keshi", "\x8C\x6B"},                          // 渓
    {"Tavel", "\x83\x5E\x83\x94\x83\x46\x83\x8B"},  // タヴェル
    {"Dovrain", "\x95\x41\x96\xD8"},                // 柊木
};

// The last name asked for and its answer: the stage asks for the same speaker many times.
struct LookupCache {
    std::string name;
    std::string answer;
};

// Created on first use and kept for the process; an empty cached name never matches, since empty
// names are answered before the cache is read.
LookupCache& Cache() {
    static LookupCache cache;
    return cache;
}

}  // namespace

void ParseSpeakerIndex(const std::vector<char>& bytes, std::map<std::string, int>& index,
                       std::string* header) {
    std::string line;
    int lineNumber = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) break;
        if (b == '\r') {
            if (lineNumber > 0)
                index.emplace(line, lineNumber - 1);
            else if (header)
                *header = line;
            line.clear();
            ++lineNumber;
        } else if (b >= 0x20) {
            line += c;
        }
    }
}

void LoadSpeakerIndex(FileReader& sysReader) {
    App().speakers.index.clear();
    App().speakers.header.clear();
    if (!sysReader.OpenEntry(kNamesEntry)) return;
    const u32 size = sysReader.GetSize();
    // One byte more than the entry for the terminating NUL.
    std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
    u32 done = 0;
    while (done < size) {
        const i32 n = sysReader.Read(bytes.data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<u32>(n);
    }
    (void)sysReader.CloseEntry();
    // A short read leaves both tables as cleared above rather than parsing part of the entry.
    if (done != size) return;
    ParseSpeakerIndex(bytes, App().speakers.index, &App().speakers.header);
}

int FindSpeakerIndex(const std::string& name) {
    const auto it = App().speakers.index.find(name);
    return it == App().speakers.index.end() ? -1 : it->second;
}

void BuildSpeakerNameTable() {
    App().speakers.pairs.clear();
    for (const auto& pair : kBuiltInPairs) App().speakers.pairs.emplace(pair.first, pair.paired);
    Cache() = LookupCache{};
}

bool LookupSpeakerName(const std::string& name, std::string& result) {
    if (name.empty()) {
        result.clear();
        return false;
    }
    auto& cache = Cache();
    if (name != cache.name) {
        const auto it = App().speakers.pairs.find(name);
        cache.name = name;
        // A name missing from the pairs is cached with the answer "etc".
        cache.answer = it == App().speakers.pairs.end() ? kOtherSpeaker : it->second;
    }
    result = cache.answer;
    return true;
}

void WriteDebugInfo(const std::string& prefix, const std::string& text) {
    std::string line = prefix.empty() ? text : prefix + " : " + text;
    if (line.empty() || line.back() != '\n') line += '\n';
    const std::string path = App().folders.programFolder + "debuginfo.txt";
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

}  // namespace vosk
