#include "ui/BacklogEntryReader.h"

#include <algorithm>

namespace vosk {

void BacklogEntryReader::Begin() {
    snapshot_ = std::make_unique<ScriptEngineContext>();
    record_.Begin(*snapshot_);
    count_ = 0;
    id_ = 0;
    linesTaken_ = 0;
    countSeen_ = idSeen_ = false;
    for (i32 i = 0; i < 3; ++i) {
        textSeen_[i] = false;
        texts_[i].clear();
    }
    lineFields_.clear();
}

void BacklogEntryReader::TakeLine(std::string_view line) {
    // Keys are short: a plain walk finds the TAB sooner than a library search.
    size_t tab = 0;
    while (tab < line.size() && line[tab] != '\t') ++tab;
    if (tab == line.size()) return;
    TakePair(line.substr(0, tab), line.substr(tab + 1));
}

void BacklogEntryReader::TakePair(std::string_view key, std::string_view value) {
    ++linesTaken_;
    if (!TakeOwn(key, value)) record_.Take(key, value);
}

bool BacklogEntryReader::TakeOwn(std::string_view key, std::string_view value) {
    if (key.size() < 2 || key[0] != 'L') return false;
    if (key == "LC" || key == "L0") {
        bool& seen = key == "LC" ? countSeen_ : idSeen_;
        if (!seen) (key == "LC" ? count_ : id_) = ReadContextNumber(value);
        seen = true;
        return true;
    }
    const i32 which = key[1] - '1';
    if (which < 0 || which > 3) return false;
    if (key.size() == 2) {
        if (which == 3) return false;
        if (!textSeen_[which]) texts_[which].assign(value);
        textSeen_[which] = true;
        return true;
    }
    const i32 line = IndexAfterPrefix(key.substr(2), "_");
    if (line < 0) return false;
    lineFields_.push_back({line, which, std::string(value)});
    return true;
}

void BacklogEntryReader::Finish() {
    record_.Finish();
    // Sorted for the look-ups; of equal keys the first read stays.
    const auto before = [](const LineField& a, const LineField& b) {
        return a.line != b.line ? a.line < b.line : a.which < b.which;
    };
    std::stable_sort(lineFields_.begin(), lineFields_.end(), before);
    const auto same = [](const LineField& a, const LineField& b) {
        return a.line == b.line && a.which == b.which;
    };
    lineFields_.erase(std::unique(lineFields_.begin(), lineFields_.end(), same), lineFields_.end());
}

const BacklogEntryReader::LineField* BacklogEntryReader::FindLineField(i32 line, i32 which) const {
    const auto at =
        std::lower_bound(lineFields_.begin(), lineFields_.end(), std::pair{line, which},
                         [](const LineField& f, std::pair<i32, i32> key) {
                             return f.line != key.first ? f.line < key.first : f.which < key.second;
                         });
    return at != lineFields_.end() && at->line == line && at->which == which ? &*at : nullptr;
}

const std::string& BacklogEntryReader::GetLineText(i32 line, i32 which) const {
    static const std::string kEmpty;
    const LineField* field = FindLineField(line, which);
    return field ? field->value : kEmpty;
}

i32 BacklogEntryReader::GetLineValue(i32 line) const {
    const LineField* field = FindLineField(line, 3);
    return field ? ReadContextNumber(field->value) : 0;
}

}  // namespace vosk
