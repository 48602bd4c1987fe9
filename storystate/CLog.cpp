/*
 * Holds one backlog entry's texts, either single or as lines, and its snapshot, either as a cloned
 * context or as an unread record view kept alive by a shared text. IsMultiLine decides, from
 * whichever snapshot is held, whether the setters append lines and the getters index them.
 * GetContext turns a held record into a context on first call, and WriteLines writes the entry's
 * keys followed by the snapshot's lines.
 */
#include "storystate/CLog.h"

#include "storystate/ContextRecordReader.h"

namespace vosk {

bool CLog::IsMultiLine() const {
    // With neither snapshot nor record the mode is -1, never multi-line, so the setters only store
    // the single text.
    const i32 mode = snapshot_ ? snapshot_->panelMode : hasRecord_ ? recordPanelMode_ : -1;
    return mode == kMultiLinePanelMode;
}

void CLog::SetText1(const std::string& voice) {
    voice_ = voice;
    // The context must be set before the texts; set afterwards, it turns none of the earlier texts
    // into lines.
    if (IsMultiLine()) voices_.push_back(voice);
}

void CLog::SetText2(const std::string& name) {
    name_ = name;
    if (IsMultiLine()) names_.push_back(name);
}

void CLog::SetText3(const std::string& text) {
    text_ = text;
    if (IsMultiLine()) texts_.push_back(text);
}

void CLog::AddLineValue(i32 value) {
    if (IsMultiLine()) lineValues_.push_back(value);
}

const std::string& CLog::GetText1(i32 line) const {
    return HasLine(line, voices_.size()) ? voices_[static_cast<size_t>(line)] : voice_;
}

const std::string& CLog::GetText2(i32 line) const {
    return HasLine(line, names_.size()) ? names_[static_cast<size_t>(line)] : name_;
}

const std::string& CLog::GetText3(i32 line) const {
    return HasLine(line, texts_.size()) ? texts_[static_cast<size_t>(line)] : text_;
}

i32 CLog::GetLineValue(i32 line) const {
    return HasLine(line, lineValues_.size()) ? lineValues_[static_cast<size_t>(line)] : 0;
}

void CLog::SetContext(const ScriptEngineContext* snapshot) {
    snapshot_ = snapshot ? snapshot->Clone() : nullptr;
    recordText_.reset();
    record_ = {};
    hasRecord_ = false;
}

void CLog::SetContextRecord(std::shared_ptr<const std::string> text, std::string_view record,
                            i32 panelMode) {
    snapshot_.reset();
    recordText_ = std::move(text);
    record_ = record;
    hasRecord_ = true;
    recordPanelMode_ = panelMode;
}

const ScriptEngineContext* CLog::GetContext() const {
    if (hasRecord_ && !snapshot_) {
        // The mutable members let this const getter read the record once; the shared text is
        // released afterwards, so the entries read from one save stop holding it.
        snapshot_ = std::make_unique<ScriptEngineContext>();
        ReadRecordText(record_, *snapshot_);
        recordText_.reset();
        record_ = {};
    }
    return snapshot_.get();
}

void CLog::WriteLines(std::vector<std::string>& lines) const {
    if (!IsMultiLine()) {
        lines.push_back("LC\t0");
        lines.push_back("L0\t" + std::to_string(id_));
        lines.push_back("L1\t" + voice_);
        lines.push_back("L2\t" + name_);
        lines.push_back("L3\t" + text_);
    } else {
        // The count comes from the third texts alone; shorter voice or name lists fall back to the
        // single text, and missing line values to 0.
        const i32 count = GetLineCount();
        lines.push_back("LC\t" + std::to_string(count));
        lines.push_back("L0\t" + std::to_string(id_));
        for (i32 i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            lines.push_back("L1_" + n + "\t" + GetText1(i));
            lines.push_back("L2_" + n + "\t" + GetText2(i));
            lines.push_back("L3_" + n + "\t" + GetText3(i));
            lines.push_back("L4_" + n + "\t" + std::to_string(GetLineValue(i)));
        }
    }
    if (snapshot_) {
        snapshot_->WriteRecord(lines);
    } else if (hasRecord_) {
        // A record not yet read is written back line by line without building a context.
        ForEachRecordLine(record_, [&](std::string_view tag, std::string_view value) {
            std::string line;
            line.reserve(tag.size() + 1 + value.size());
            line.append(tag).append(1, '\t').append(value);
            lines.push_back(std::move(line));
        });
    }
}

}  // namespace vosk
