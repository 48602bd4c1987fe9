#pragma once
// One loaded script: its statements in order (with those of the scripts it includes), its labels,
// the keyword table, the read flags and the macro expander. Scripts are RC4-enciphered entries of
// the "scr" archive; loading deciphers the whole entry, splits it into lines, expands macros and
// makes one statement per line. Loading is done whole before the first statement runs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileReader.h"
#include "core/Types.h"
#include "script/engine/KeywordTable.h"
#include "script/engine/ReadFlags.h"
#include "script/engine/ScriptingHelper.h"
#include "script/statements/CommandBase.h"

namespace vosk {

struct ScriptPoolSetup {
    ScriptEngine* engine = nullptr;  // every statement runs on it; not owned, may be null
    FileReader* scripts = nullptr;   // the "scr" archive reader scripts are opened in; not owned
    std::string scriptKey;           // the data key script entries are deciphered with
    std::string saveFolder;          // put in front of ".tbr" names (with its trailing "/")
    // Writes a line to the log: every statement error, and every line dropped for a keyword
    // that does not exist. Without one, nothing is logged.
    std::function<void(const std::string&)> log;
};

class ScriptPool {
  public:
    explicit ScriptPool(ScriptPoolSetup setup);
    // Saves the read flags, then lets every statement go.
    virtual ~ScriptPool();
    ScriptPool(const ScriptPool&) = delete;
    ScriptPool& operator=(const ScriptPool&) = delete;

    // Opens the named entry in the "scr" reader and loads it. An include of a script that is
    // already being loaded (the script itself, or a cycle of includes) fails. Why the entry
    // could not be read goes to `why` when asked, as DescribeFailure tells it.
    [[nodiscard]] bool Open(const std::string& name, bool include, std::string* why = nullptr);
    // The same over a reader passed in; false for a null reader.
    [[nodiscard]] bool OpenFromReader(FileReader* reader, const std::string& name, bool include,
                                      std::string* why = nullptr);
    // Loads the reader's open entry. The first script loaded names the pool and its ".tbr" file.
    [[nodiscard]] bool LoadScript(FileReader* reader, bool include, std::string* why = nullptr);

    // Makes the statement of one line; false only when its keyword is not in the table.
    [[nodiscard]] bool ParseLine(std::string_view line);
    // ParseLine on each line; stops and gives false at the first line that fails.
    [[nodiscard]] bool ParseLines(const std::vector<std::string>& lines);

    // The statement at an index, or null.
    CommandBase* GetStatement(i32 index) const;
    i32 GetStatementCount() const { return static_cast<i32>(statements_.size()); }

    // The statement index of a label, or -1.
    i32 FindLabel(const std::string& name) const;
    // Labels the last statement appended; a later label of the same name wins.
    void AddLabel(const std::string& name);
    bool EraseLabel(const std::string& name);
    const std::map<std::string, i32>& Labels() const { return labels_; }

    bool IsMessageStatement(const CommandBase* statement) const;
    // Whether the statement at the index is a ".select" (false past the end).
    bool IsSelectAt(i32 index) const;
    // The message id of the first ".message" statement from `start` on, or -1.
    i32 FindNextMessageId(i32 start) const;
    // The index of the first statement carrying the message id, or -1.
    i32 FindByMessageId(i32 id) const;
    // The index of the last ".stage" statement at or before `start`, or -1.
    i32 FindStageBefore(i32 start) const;
    // Verify on every statement; false when any says no.
    [[nodiscard]] bool VerifyAll() const;
    bool FindDefine(const std::string& name, i32& slot) { return macros_.FindDefine(name, slot); }

    bool IsRead(i32 id) const { return readFlags_.IsRead(id); }
    void MarkRead(i32 id) { readFlags_.MarkRead(id); }
    void ClearRead() { readFlags_.Clear(); }
    [[nodiscard]] bool LoadReadFlags() { return readFlags_.Load(); }
    [[nodiscard]] bool SaveReadFlags() { return readFlags_.Save(); }
    const std::string& GetReadFlagsPath() const { return readFlags_.GetPath(); }
    void SetReadFlagsPath(const std::string& path) { readFlags_.SetPath(path); }
    const ReadFlags& GetReadFlags() const { return readFlags_; }

    const std::string& GetScriptName() const { return scriptName_; }
    ScriptEngine* GetEngine() const { return setup_.engine; }
    ScriptingHelper& GetMacros() { return macros_; }
    const KeywordTable& GetKeywords() const { return keywords_; }
    i32 GetStageKindId() const { return stageKindId_; }
    i32 GetMessageKindId() const { return messageKindId_; }

    // Where statements send their error texts (already led by the statement's place): the log
    // alone, since a line that fails does nothing and the game goes on.
    void LogStatementError(const std::string& text) const;

    // The scripts an include of `name` would load again, from the one `name` names (case
    // ignored) to the one now loading, followed by `name`; empty when `name` is not being
    // loaded.
    std::vector<std::string> IncludeLoop(const std::string& name) const;

    // Saves the read flags and deletes the statements (the destructor's work).
    void Clear();

  private:
    void ParseText(std::string_view text);
    void ReportUnknownKeyword(const std::string& keyword) const;
    void ParseRawLine(std::string_view line);
    void Append(std::unique_ptr<CommandBase> statement);
    void LinkStage(i32 index);

    ScriptPoolSetup setup_;
    ScriptingHelper macros_;
    KeywordTable keywords_;
    std::map<std::string, i32> labels_;
    std::vector<std::unique_ptr<CommandBase>> statements_;
    ReadFlags readFlags_;
    std::string scriptName_;
    i32 stageKindId_ = -1;
    i32 messageKindId_ = -1;
    i32 selectKindId_ = -1;
    i32 lastStageIndex_ = -1;
    // Entry names of the scripts whose loading is under way, outermost first.
    std::vector<std::string> loading_;
    // The file and line of the line being parsed; no file outside LoadScript.
    std::shared_ptr<const std::string> sourceFile_;
    i32 sourceLine_ = 0;
};

// A statement or macro argument: an empty word gives the default; a word beginning with "@"
// gives the slot of that "@define" name in the pool's macro table (the default without a pool or
// when the name is not defined); anything else reads as "%d", the default when it holds no number.
i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue);

}  // namespace vosk
