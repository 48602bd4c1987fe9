#pragma once
// One saved backlog entry: the entry's own keys (line count "LC", id "L0", the texts "L1" to "L3",
// and per line "L1_n" to "L4_n") mixed with its snapshot's record. The record is kept as text,
// unread but for its panel mode (CLog reads it when the snapshot is asked for); nothing is
// gathered in a map. The first value of a key counts; absent keys read as empty or 0.
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace vosk {

class BacklogEntryReader {
  public:
    BacklogEntryReader() { Begin(); }

    // Starts the next entry.
    void Begin();
    // Starts an entry and takes its lines from the front of `text` (lines that each end with a
    // line feed) up to the line `endLine`. Only the lines that begin with "L" or `endLine`'s
    // first byte are looked at one by one; the record's lines are kept as runs of the text. The
    // length read with the end line, or npos when no end line follows the entry.
    size_t TakeEntry(std::string_view text, std::string_view endLine);
    // One key and value of the entry.
    void TakePair(std::string_view key, std::string_view value);
    // After the entry's last line: the record is whole and the lines can be asked for.
    void Finish();

    i32 GetCount() const { return count_; }
    i32 GetId() const { return id_; }
    // Each line of an entry has keys of its own: a count beyond the lines read is damage.
    bool IsCountPossible() const { return static_cast<i64>(count_) <= linesTaken_; }
    const std::string& GetText(i32 which) const { return texts_[static_cast<size_t>(which)]; }
    // Line `line`'s text `which` (0 voice, 1 speaker, 2 text), empty when absent.
    const std::string& GetLineText(i32 line, i32 which) const;
    i32 GetLineValue(i32 line) const;
    // The snapshot's record ("tag TAB value" lines) and its panel mode. The record lies within
    // the text TakeEntry read when IsRecordInText(), else in the reader, until the next entry.
    std::string_view GetRecord() const { return recordInText_ ? recordRun_ : record_; }
    bool IsRecordInText() const { return recordInText_; }
    i32 GetPanelMode() const { return panelMode_; }

  private:
    struct LineField {
        i32 line;
        i32 which;  // 0..2 texts, 3 the line value
        std::string value;
    };

    bool TakeOwn(std::string_view key, std::string_view value);
    bool TakeOwnLine(std::string_view line);
    void NotePanelMode(std::string_view value);
    void KeepRecordRun(std::string_view run);
    void NoteWholeEntry(std::string_view entry);
    const LineField* FindLineField(i32 line, i32 which) const;

    i32 count_ = 0;
    i32 id_ = 0;
    i64 linesTaken_ = 0;
    bool countSeen_ = false;
    bool idSeen_ = false;
    bool textSeen_[3] = {};
    std::string texts_[3];
    std::vector<LineField> lineFields_;
    // A record that is one run of lines of the text stays there; one of several runs, or of
    // pairs, is gathered in record_.
    std::string_view recordRun_;
    bool recordInText_ = false;
    std::string record_;
    bool panelModeSeen_ = false;
    i32 panelMode_ = 0;
};

}  // namespace vosk
