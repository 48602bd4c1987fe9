/*
 * Reads one saved backlog entry, either from text with TakeEntry or pair by pair with TakePair;
 * both hand keys to TakeOwn, which keeps the first value of each entry key and collects the
 * per-line fields. Everything else is the snapshot's record. KeepRecordRun leaves a single run as
 * a view into the text and copies into record_ only once a second run arrives. Finish must run
 * before the per-line look-ups, because FindLineField binary-searches the sorted fields.
 */
#include "storystate/BacklogEntryReader.h"

#include <algorithm>

#include "core/LineScan.h"

#include "storystate/ContextRecordReader.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptEngineContext.h"

namespace vosk {

// Every field is reset, including recordRun_, which would otherwise still view the previous
// entry's text.
void BacklogEntryReader::Begin() {
    record_.clear();
    recordRun_ = {};
    recordInText_ = false;
    panelModeSeen_ = false;
    panelMode_ = 0;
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

size_t BacklogEntryReader::TakeEntry(std::string_view text, std::string_view endLine) {
    Begin();
    constexpr size_t npos = std::string_view::npos;
    // Without an end line there is no first byte to search for, so no entry can end.
    if (endLine.empty()) return npos;
    // The record's lines between the entry's own ones are kept as they stand, a run at a time.
    size_t run = 0;
    // Jumps to the next line starting with 'L' or the end line's first byte; the lines between are
    // record lines and are never split.
    for (size_t at = FindLineStartingWith(text, 0, 'L', endLine[0]); at < text.size();) {
        const size_t end = static_cast<size_t>(
            FindLineFeed(text.data() + at, text.data() + text.size()) - text.data());
        // A last line without a line feed ends at the text's size.
        const size_t next = end < text.size() ? end + 1 : end;
        const std::string_view line = text.substr(at, end - at);
        // The returned length covers the end line and its line feed.
        if (line == endLine) {
            KeepRecordRun(text.substr(run, at - run));
            NoteWholeEntry(text.substr(0, at));
            return next;
        }
        // An own line closes the record run before it, and the next run starts after it; lines
        // that only share the end line's first byte stay in the run.
        if (TakeOwnLine(line)) {
            ++linesTaken_;
            KeepRecordRun(text.substr(run, at - run));
            run = next;
        }
        at = FindLineStartingWith(text, next, 'L', endLine[0]);
    }
    return npos;
}

// What the entry's record lines tell as a whole: the panel mode, and the lines there are.
void BacklogEntryReader::NoteWholeEntry(std::string_view entry) {
    const size_t value = FindValueOfPrefixedLine(entry, "CP1\t");
    if (value != std::string_view::npos)
        NotePanelMode(entry.substr(value, entry.find('\n', value) - value));
    // Only a count beyond the entry's own lines needs the others counted.
    if (count_ > linesTaken_) linesTaken_ = static_cast<i64>(CountNonEmptyLines(entry));
}

// A line of the entry's own: a key that begins with "L", a TAB, its value.
bool BacklogEntryReader::TakeOwnLine(std::string_view line) {
    std::string_view key, value;
    return SplitAtTab(line, key, value) && TakeOwn(key, value);
}

void BacklogEntryReader::TakePair(std::string_view key, std::string_view value) {
    // Every pair counts, record pairs too, so IsCountPossible compares the count with all lines
    // read.
    ++linesTaken_;
    if (TakeOwn(key, value)) return;
    // The CP1 pair still goes into the record as well as setting the mode.
    if (key == "CP1" && !value.empty()) NotePanelMode(value);
    record_.append(key).append(1, '\t').append(value).append(1, '\n');
}

void BacklogEntryReader::KeepRecordRun(std::string_view run) {
    if (run.empty()) return;
    // A second run arrives: the first, held only as a view, is copied out first so record_ keeps
    // both in order.
    if (recordInText_) {
        record_.assign(recordRun_);
        recordInText_ = false;
    } else if (record_.empty()) {
        recordRun_ = run;
        recordInText_ = true;
        return;
    }
    record_.append(run);
}

void BacklogEntryReader::NotePanelMode(std::string_view value) {
    if (panelModeSeen_) return;
    panelModeSeen_ = true;
    panelMode_ = ReadContextNumber(value);
}

bool BacklogEntryReader::TakeOwn(std::string_view key, std::string_view value) {
    // Keys shorter than two bytes or not starting with 'L' belong to the record.
    if (key.size() < 2 || key[0] != 'L') return false;
    if (key == "LC" || key == "L0") {
        bool& seen = key == "LC" ? countSeen_ : idSeen_;
        if (!seen) (key == "LC" ? count_ : id_) = ReadContextNumber(value);
        seen = true;
        return true;
    }
    // The digits '1' to '4' map to 0..3. A bare "L4" is not the entry's, while "L2_5" gives which
    // 1 with the part after '_' naming the line.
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
    // Duplicates are kept here; Finish removes all but the first.
    lineFields_.push_back({line, which, std::string(value)});
    return true;
}

void BacklogEntryReader::Finish() {
    // Sorted for the look-ups; of equal keys the first read stays.
    const auto before = [](const LineField& a, const LineField& b) {
        return a.line != b.line ? a.line < b.line : a.which < b.which;
    };
    std::stable_sort(lineFields_.begin(), lineFields_.end(), before);
    const auto same = [](const LineField& a, const LineField& b) {
        return a.line == b.line && a.which == b.which;
    };
    // std::unique keeps the first of each run of equal fields, and stable_sort left those runs in
    // reading order.
    lineFields_.erase(std::unique(lineFields_.begin(), lineFields_.end(), same), lineFields_.end());
}

const BacklogEntryReader::LineField* BacklogEntryReader::FindLineField(i32 line, i32 which) const {
    const auto at =
        std::lower_bound(lineFields_.begin(), lineFields_.end(), std::pair{line, which},
                         [](const LineField& f, std::pair<i32, i32> key) {
                             // Same order as Finish's sort, which lower_bound needs.
                             return f.line != key.first ? f.line < key.first : f.which < key.second;
                         });
    return at != lineFields_.end() && at->line == line && at->which == which ? &*at : nullptr;
}

const std::string& BacklogEntryReader::GetLineText(i32 line, i32 which) const {
    // A static empty string lets an absent field still be returned by reference.
    static const std::string kEmpty;
    const LineField* field = FindLineField(line, which);
    return field ? field->value : kEmpty;
}

i32 BacklogEntryReader::GetLineValue(i32 line) const {
    // The line value is stored under which 3, from the "L4_n" keys.
    const LineField* field = FindLineField(line, 3);
    return field ? ReadContextNumber(field->value) : 0;
}

}  // namespace vosk
