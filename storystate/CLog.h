#pragma once
// One backlog entry: a message already shown (voice file, speaker, text, id) with the engine's
// snapshot of the screen at that moment. Messages of the full-screen page mode (panel mode 2)
// with the same id gather as lines of one entry, each with its page position.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "storystate/ScriptEngineContext.h"

namespace vosk {

class CLog {
  public:
    // The page mode whose messages gather into multi-line entries.
    static constexpr i32 kMultiLinePanelMode = 2;

    void SetId(i32 id) { id_ = id; }
    i32 GetId() const { return id_; }
    // The setters store the single text and, in a multi-line entry, append a line.
    void SetText1(const std::string& voice);
    void SetText2(const std::string& name);
    void SetText3(const std::string& text);
    void AddLineValue(i32 value);
    // Line n of a multi-line entry, else the single text (the newest line).
    const std::string& GetText1(i32 line) const;
    const std::string& GetText2(i32 line) const;
    const std::string& GetText3(i32 line) const;
    i32 GetLineValue(i32 line) const;
    const std::string& GetText1Ref() const { return voice_; }
    const std::string& GetText2Ref() const { return name_; }
    const std::string& GetText3Ref() const { return text_; }
    // Keeps a copy (null keeps none).
    void SetContext(const ScriptEngineContext* snapshot);
    // Keeps a saved snapshot as its record text ("tag TAB value" lines), read only when the
    // snapshot is asked for: a loaded backlog reads the records of the entries shown, not all
    // of them. The record lies within `text`, which the entries read from one saved game share
    // until their records are read. `panelMode` is the record's own, which decides whether the
    // entry is multi-line.
    void SetContextRecord(std::shared_ptr<const std::string> text, std::string_view record,
                          i32 panelMode);
    // The snapshot (its record read on first use), or null.
    const ScriptEngineContext* GetContext() const;
    i32 GetLineCount() const { return static_cast<i32>(texts_.size()); }
    bool IsMultiLine() const;
    // The entry's "key TAB value" lines, its snapshot's record after them.
    void WriteLines(std::vector<std::string>& lines) const;

  private:
    bool HasLine(i32 line, size_t count) const {
        return IsMultiLine() && line >= 0 && static_cast<size_t>(line) < count;
    }

    i32 id_ = 0;
    std::string voice_;
    std::string name_;
    std::string text_;
    std::vector<std::string> voices_;
    std::vector<std::string> names_;
    std::vector<std::string> texts_;
    std::vector<i32> lineValues_;
    // One of the two, or neither: the snapshot, or its record not read yet.
    mutable std::unique_ptr<ScriptEngineContext> snapshot_;
    mutable std::shared_ptr<const std::string> recordText_;
    mutable std::string_view record_;
    bool hasRecord_ = false;
    i32 recordPanelMode_ = 0;
};

}  // namespace vosk
