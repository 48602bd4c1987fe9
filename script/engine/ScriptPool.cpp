/*
 * Script text is read from an archive reader, deciphered with the script key, and split into
 * lines, with each line run through the macro table. Each line becomes a statement object created
 * from the keyword table's prototype for its first word, and the statements are kept in one list
 * in load order. An include loads recursively through OpenFromReader while the loading_ stack
 * records the chain, which IncludeLoop checks so that a file already being loaded is refused.
 * Stage statements are chained to the next one as they are parsed, and labels map names to
 * statement indices. The read-flags file is named after the first script loaded and is saved on
 * Clear.
 */
#include "script/engine/ScriptPool.h"

#include <algorithm>

#include "core/ArcFourDummyFileReader.h"
#include "script/engine/ScriptTokenizer.h"
#include "core/TextToolkit.h"

namespace vosk {

namespace {

// The ".tbr" name of a script: its entry name without the extension.
std::string ReadFlagsName(const std::string& entryName) {
    const size_t dot = entryName.rfind('.');
    // For example, "main.scr" gives "main.tbr", "a.b.txt" gives "a.b.tbr", and a name with no dot
    // simply has ".tbr" appended.
    return (dot == std::string::npos ? entryName : entryName.substr(0, dot)) + ".tbr";
}

}  // namespace

ScriptPool::ScriptPool(ScriptPoolSetup setup) : setup_(std::move(setup)), keywords_(setup_.engine) {
    // The kind ids are looked up once, so that later tests are integer comparisons.
    stageKindId_ = keywords_.KindIdOf(kStageKeyword);
    messageKindId_ = keywords_.KindIdOf(kMessageKeyword);
    selectKindId_ = keywords_.KindIdOf(kSelectKeyword);
}

ScriptPool::~ScriptPool() {
    Clear();
}

void ScriptPool::Clear() {
    (void)SaveReadFlags();
    // Read flags are saved, and each statement gets AfterLoad, before the list is destroyed.
    for (auto& statement : statements_) statement->AfterLoad(this);
    statements_.clear();
}

bool ScriptPool::Open(const std::string& name, bool include, std::string* why) {
    return OpenFromReader(setup_.scripts, name, include, why);
}

bool ScriptPool::OpenFromReader(FileReader* reader, const std::string& name, bool include,
                                std::string* why) {
    // A name already on the loading chain is refused without setting `why`.
    if (!reader || !IncludeLoop(name).empty()) return false;
    if (!reader->OpenEntry(name)) {
        if (why) *why = DescribeFailure(reader->LastFailure());
        return false;
    }
    const bool loaded = LoadScript(reader, include, why);
    (void)reader->CloseEntry();
    return loaded;
}

// Names are compared after folding. With loading_ {a, b, c} and a name that folds to b, the result
// is {b, c, name}; when there is no loop, the result is empty.
std::vector<std::string> ScriptPool::IncludeLoop(const std::string& name) const {
    const std::string folded = FoldArchiveName(name);
    const auto first = std::find_if(loading_.begin(), loading_.end(), [&](const std::string& s) {
        return FoldArchiveName(s) == folded;
    });
    if (first == loading_.end()) return {};
    std::vector<std::string> loop(first, loading_.end());
    loop.push_back(name);
    return loop;
}

bool ScriptPool::LoadScript(FileReader* reader, bool include, std::string* why) {
    if (!reader) return false;
    const std::string entryName = reader->GetName();
    if (!include) scriptName_ = entryName;
    const u32 size = reader->GetSize();
    ArcFourDummyFileReader deciphered("scr");
    if (size < 1 || !deciphered.Load(reader, setup_.scriptKey.c_str())) {
        if (why)
            *why = DescribeFailure(size < 1 ? EntryFailure{reader->EntryFile(), "it is empty"}
                                            : deciphered.LastFailure());
        return false;
    }
    // A short read leaves NUL characters at the end, which ParseText treats as line ends and
    // ParseLine cuts off.
    std::string text(size, '\0');
    u32 got = 0;
    while (got < size) {
        const i32 n = deciphered.Read(text.data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    (void)deciphered.Close();

    // Only the main script has read flags; its includes keep the path it set.
    if (readFlags_.GetPath().empty()) {
        readFlags_.SetPath(setup_.saveFolder + ReadFlagsName(entryName));
        (void)readFlags_.Load();  // a first start has no flags yet
    }

    // An include parses inside a line of the including file, whose place comes back after it.
    const std::shared_ptr<const std::string> outerFile = std::move(sourceFile_);
    const i32 outerLine = sourceLine_;
    sourceFile_ = std::make_shared<const std::string>(entryName);
    loading_.push_back(entryName);
    ParseText(text);
    loading_.pop_back();
    sourceFile_ = outerFile;
    sourceLine_ = outerLine;
    return true;
}

void ScriptPool::ParseText(std::string_view text) {
    // Lines end at LF and NUL; a CR is dropped wherever it stands.
    std::string line;
    sourceLine_ = 1;
    for (const char c : text) {
        if (c == '\n' || c == '\0') {
            ParseRawLine(line);
            line.clear();
            ++sourceLine_;
        } else if (c != '\r') {
            line += c;
        }
    }
    // A last line with no LF after it is still parsed.
    ParseRawLine(line);
}

void ScriptPool::ParseRawLine(std::string_view line) {
    std::vector<std::string> expanded;
    // When a line expands, parsing stops at the first expanded line that fails, and the lines
    // after it are dropped.
    if (macros_.ExpandLine(line, expanded)) {
        (void)ParseLines(expanded);
    } else {
        (void)ParseLine(line);
    }
}

bool ScriptPool::ParseLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!ParseLine(line)) return false;
    }
    return true;
}

bool ScriptPool::ParseLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    // A comment line is kept as a statement holding the whole line as its only word.
    if (!line.empty() && line[0] == ';') {
        auto comment = keywords_.Comment().CreateInstance();
        comment->Parse({std::string(line)});
        statements_.push_back(std::move(comment));
        return true;
    }
    const ScriptLinePrefix prefix = ReadScriptLinePrefix(line);
    std::vector<std::string> words =
        SplitScriptWords(line.substr(prefix.length), DoubleByteMode::kMap);
    // A blank line adds no statement.
    if (words.empty()) return true;
    const CommandBase* prototype = keywords_.Find(words[0]);
    // An unknown keyword adds nothing to the list.
    if (!prototype) {
        ReportUnknownKeyword(words[0]);
        return false;
    }

    auto statement = prototype->CreateInstance();
    statement->SetSource(sourceFile_, sourceLine_);
    statement->SetTag(prefix.tag);
    statement->SetKeyword(words[0]);
    statement->SetBangFlag(prefix.bangFlag);
    statement->SetPool(this);
    // Parse receives only the arguments, without the keyword.
    words.erase(words.begin());
    statement->Parse(words);
    CommandBase* added = statement.get();
    statements_.push_back(std::move(statement));
    const i32 index = GetStatementCount() - 1;
    added->OnLoad(this);
    if (added->GetKindId() == stageKindId_) LinkStage(index);
    return true;
}

void ScriptPool::LinkStage(i32 index) {
    // Each stage is given the index of the next one; for stages at 3, 10 and 17, the links are 3
    // to 10 and 10 to 17. lastStageIndex_ survives includes, so the chain runs across files in
    // parse order.
    if (lastStageIndex_ >= 0) statements_[lastStageIndex_]->SetNextStageIndex(index);
    lastStageIndex_ = index;
}

CommandBase* ScriptPool::GetStatement(i32 index) const {
    if (index < 0 || index >= GetStatementCount()) return nullptr;
    return statements_[index].get();
}

i32 ScriptPool::FindLabel(const std::string& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? -1 : it->second;
}

void ScriptPool::AddLabel(const std::string& name) {
    // A label points to the statement parsed last. An empty pool adds no label, and a name that is
    // added again takes the new index.
    const i32 index = GetStatementCount() - 1;
    if (index < 0) return;
    labels_[name] = index;
}

bool ScriptPool::EraseLabel(const std::string& name) {
    return labels_.erase(name) > 0;
}

bool ScriptPool::IsMessageStatement(const CommandBase* statement) const {
    return statement && statement->GetKindId() == messageKindId_;
}

bool ScriptPool::IsSelectAt(i32 index) const {
    const CommandBase* statement = GetStatement(index);
    return statement && statement->GetKindId() == selectKindId_;
}

i32 ScriptPool::FindNextMessageId(i32 start) const {
    if (start < 0) return -1;
    // The scan runs forward from `start` inclusive and returns the id of the first message
    // statement, or -1 if there is none.
    for (i32 i = start; i < GetStatementCount(); ++i) {
        if (IsMessageStatement(statements_[i].get())) return statements_[i]->GetMessageId();
    }
    return -1;
}

i32 ScriptPool::FindByMessageId(i32 id) const {
    if (id < 0) return -1;
    for (i32 i = 0; i < GetStatementCount(); ++i) {
        if (statements_[i]->GetMessageId() == id) return i;
    }
    return -1;
}

i32 ScriptPool::FindStageBefore(i32 start) const {
    if (start < 0 || start >= GetStatementCount()) return -1;
    // The scan runs backward from `start` inclusive.
    for (i32 i = start; i >= 0; --i) {
        if (statements_[i]->GetKindId() == stageKindId_) return i;
    }
    return -1;
}

bool ScriptPool::VerifyAll() const {
    bool all = true;
    // Verify is evaluated first, so every statement is checked even after one has failed.
    for (const auto& statement : statements_) all = statement->Verify() && all;
    return all;
}

void ScriptPool::LogStatementError(const std::string& text) const {
    if (setup_.log) setup_.log("Script error: " + text);
}

void ScriptPool::ReportUnknownKeyword(const std::string& keyword) const {
    // The line stays out of the script without a box, but an author can find the misspelling.
    if (!setup_.log) return;
    std::string where;
    if (sourceFile_) where = *sourceFile_ + " line " + std::to_string(sourceLine_) + ": ";
    setup_.log("Script: " + where + "\"" + keyword + "\" is not a keyword; the line is left out");
}

i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue) {
    if (token.empty()) return defaultValue;
    // A token starting with '@' is looked up as a define; with no pool or no such define, the
    // default is returned. Any other token is scanned as a decimal, and an empty token gives the
    // default.
    if (token[0] == '@') {
        i32 slot = 0;
        return pool && pool->FindDefine(token, slot) ? slot : defaultValue;
    }
    return ScanDecimalOr(token, defaultValue);
}

}  // namespace vosk
