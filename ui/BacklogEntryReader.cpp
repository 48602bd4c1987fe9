/*
 * Collects one backlog entry from key/value lines. Keys LC, L0, L1 to L3 and the per-line forms
 * L1_N to L4_N fill the entry's own fields, and every other line goes into record_ for the context
 * reader. Call Begin, feed lines through TakeLine or TakePair, then call Finish before any
 * look-up, because FindLineField binary-searches the sorted lineFields_. When viewsStay_ is set,
 * record lines are held as pointers into the caller's text until flushed, so that text must
 * outlive Finish.
 */
#include "ui/BacklogEntryReader.h"

#include <algorithm>

#include "script/engine/ContextRecordReader.h"
#include "script/engine/ScriptEngineContext.h"

namespace vosk {

void BacklogEntryReader::Begin() {
    record_.clear();
    pieceBegin_ = pieceEnd_ = nullptr;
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

void BacklogEntryReader::TakeLine(std::string_view line) {
    // Empty lines are dropped and not counted in linesTaken_.
    if (line.empty()) return;
    ++linesTaken_;
    // Only the entry's own keys begin with "L": every other line belongs to the record, where a
    // line without a TAB is passed over when the record is read.
    if (line[0] == 'L') {
        // Keys are short: a plain walk finds the TAB sooner than a library search.
        size_t tab = 1;
        while (tab < line.size() && line[tab] != '\t') ++tab;
        // An L line with no TAB is discarded entirely rather than passed to the record.
        if (tab == line.size()) return;
        // An L key that TakeOwn rejects, such as LZ, falls through and is kept as a record line.
        if (TakeOwn(line.substr(0, tab), line.substr(tab + 1))) return;
    }
    TakeRecordLine(line);
}

void BacklogEntryReader::TakePair(std::string_view key, std::string_view value) {
    ++linesTaken_;
    if (TakeOwn(key, value)) return;
    // Pairs not taken as own fields are rebuilt in record_ as one key TAB value line.
    record_.append(key).append(1, '\t').append(value).append(1, '\n');
}

void BacklogEntryReader::TakeRecordLine(std::string_view line) {
    if (!panelModeSeen_ && line.size() > 4 && line[0] == 'C' && line[1] == 'P' && line[2] == '1' &&
        line[3] == '\t') {
        // Only the first CP1 line sets panelMode_; that line still goes into the record as well.
        panelModeSeen_ = true;
        panelMode_ = ReadContextNumber(line.substr(4));
    }
    if (!viewsStay_) {
        record_.append(line).append(1, '\n');
        return;
    }
    // A line that follows the piece in the reader's text (after its one line end) extends it.
    if (pieceBegin_ && line.data() == pieceEnd_ + 1) {
        // Lines one character apart in the source, for example "A\nB", extend the same piece, so
        // FlushPiece copies them in a single append.
        pieceEnd_ = line.data() + line.size();
        return;
    }
    FlushPiece();
    pieceBegin_ = line.data();
    pieceEnd_ = line.data() + line.size();
}

void BacklogEntryReader::FlushPiece() {
    if (!pieceBegin_) return;
    record_.append(pieceBegin_, static_cast<size_t>(pieceEnd_ - pieceBegin_)).append(1, '\n');
    pieceBegin_ = pieceEnd_ = nullptr;
}

// LC and L0 set count_ and id_, L1 to L3 set the three texts, and L1_N to L4_N add per-line
// fields, with L4 (which 3) holding the number GetLineValue reads. For single keys the first value
// wins, and later duplicates are still consumed.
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
    FlushPiece();
    // Sorted for the look-ups; of equal keys the first read stays.
    const auto before = [](const LineField& a, const LineField& b) {
        return a.line != b.line ? a.line < b.line : a.which < b.which;
    };
    // Orders by line and then by which; stable_sort keeps duplicates in reading order, so unique
    // below keeps the first one read.
    std::stable_sort(lineFields_.begin(), lineFields_.end(), before);
    const auto same = [](const LineField& a, const LineField& b) {
        return a.line == b.line && a.which == b.which;
    };
    lineFields_.erase(std::unique(lineFields_.begin(), lineFields_.end(), same), lineFields_.end());
}

const BacklogEntryReader::LineField* BacklogEntryReader::FindLineField(i32 line, i32 which) const {
    // Binary search over the list sorted in Finish; it returns null when no field matches both
    // line and which.
    const auto at =
        std::lower_bound(lineFields_.begin(), lineFields_.end(), std::pair{line, which},
                         [](const LineField& f, std::pair<i32, i32> key) {
                             return f.line != key.first ? f.line < key.first : f.which < key.second;
                         });
    return at != lineFields_.end() && at->line == line && at->which == which ? &*at : nullptr;
}

const std::string& BacklogEntryReader::GetLineText(i32 line, i32 which) const {
    // A missing field gets a reference to one shared empty string, which stays valid after return.
    static const std::string kEmpty;
    const LineField* field = FindLineField(line, which);
    return field ? field->value : kEmpty;
}

i32 BacklogEntryReader::GetLineValue(i32 line) const {
    const LineField* field = FindLineField(line, 3);
    // The value comes from the L4_N field of that line, and 0 when it is absent.
    return field ? ReadContextNumber(field->value) : 0;
}

}  // namespace vosk
