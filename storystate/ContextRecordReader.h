#pragma once
// Fills a context from its record ("tag TAB value" lines) one line at a time, in whatever order
// the lines come, without gathering them first: a loaded backlog reads hundreds of records, and
// looking each tag up in a map per record made loading many times slower than inflating the
// file. The first value of a tag counts; absent or malformed values read as empty text, 0 or
// 0.0, as ScriptEngineContext::ReadRecord promises.
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "storystate/ScriptEngineContext.h"

namespace vosk {

class ContextRecordReader {
  public:
    // Starts a record into `target` (not owned; alive until Finish), set to the record's zero
    // values first.
    void Begin(ScriptEngineContext& target);
    // Takes one line's tag and value; false when the tag is none of a context record's.
    bool Take(std::string_view tag, std::string_view value);
    // Puts the stands and character-layer lines gathered in place.
    void Finish();

    static constexpr size_t kFieldCount = 51;

  private:
    // A line whose tag ends in a decimal index: a stand's name, x or y, or a character layer.
    struct IndexedLine {
        enum Kind : u8 { kStandName, kStandX, kStandY, kCharLayer };
        i32 index;
        Kind kind;
        std::string value;
    };

    bool TakeIndexed(std::string_view tag, std::string_view value);
    void FinishStands();
    void FinishCharLayers();

    ScriptEngineContext* target_ = nullptr;
    std::bitset<kFieldCount> seen_;
    i32 standCount_ = 0;
    std::vector<IndexedLine> indexed_;
};

// A record kept as text: its lines, each ended by a line feed (a carriage return or NUL ends a
// line too, and lines without a TAB are passed over).
// Calls visit(tag, value) for each line of the text.
template <class Visit>
void ForEachRecordLine(std::string_view text, Visit&& visit) {
    while (!text.empty()) {
        size_t end = 0;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != '\0')
            ++end;
        const std::string_view line = text.substr(0, end);
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) visit(line.substr(0, tab), line.substr(tab + 1));
        text.remove_prefix(end < text.size() ? end + 1 : end);
    }
}

// Fills `target` from a record kept as text.
void ReadRecordText(std::string_view text, ScriptEngineContext& target);

// The decimal index at the end of `tag` after `prefix`, written as std::to_string writes it; -1
// when the tag is not in that form.
i32 IndexAfterPrefix(std::string_view tag, std::string_view prefix);

}  // namespace vosk
