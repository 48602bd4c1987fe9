#pragma once
// The base of every script statement. The pool makes a statement by asking the keyword's
// prototype for a fresh instance, gives it the line's prefix data and keyword, lets it parse the
// words after the keyword and appends it; the engine later executes the statements in order.
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class ScriptEngine;
class ScriptPool;

using TokenList = std::vector<std::string>;

// Caption of the script error box, "スクリプトエラー" in cp932.
inline constexpr char kScriptErrorCaption[] =
    "\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x47\x83\x89\x81\x5b";

// The script error box: OK only, over the main window. The game scene shows in it a start
// script that cannot be opened.
void ShowScriptErrorBox(const std::string& text);

class CommandBase {
  public:
    // The buffer an error's formatted text is cut to, the ending zero included.
    static constexpr size_t kErrorTextSize = 256;

    explicit CommandBase(ScriptEngine* engine) : engine_(engine) {}
    virtual ~CommandBase() = default;
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    // Reads the statement's arguments (the keyword not included). The base keeps the words as
    // they are; a class that has no parser of its own yet runs as a no-op with its words kept.
    virtual bool Parse(const TokenList& tokens);
    // True: the script goes on (the engine may now wait); false: the script has ended.
    virtual bool Execute() { return true; }
    // Lets a statement load its pictures ahead of time.
    virtual bool Prefetch() { return true; }
    // A new, empty statement of the same class with this one's engine and kind id.
    virtual std::unique_ptr<CommandBase> CreateInstance() const = 0;
    // A copy for the engine; most classes have none.
    virtual std::unique_ptr<CommandBase> Clone() const { return nullptr; }

    virtual i32 GetNextStageIndex() const { return -1; }
    virtual void SetNextStageIndex(i32) {}
    virtual i32 GetMessageId() const { return -1; }
    virtual void SetMessageId(i32) {}
    virtual bool HasMessageId(i32) const { return false; }

    // Runs right after the statement is appended to its pool.
    virtual bool OnLoad(ScriptPool*) { return true; }
    // Runs just before the pool deletes the statement.
    virtual bool AfterLoad(ScriptPool*) { return true; }
    [[nodiscard]] virtual bool Verify() const { return true; }
    virtual void Dump() const {}

    // Words the statement can make nothing of (or a script it cannot include): the statement
    // does nothing, and the author finds the line, led by Where(), in the pool's log. No box
    // stops the player for a line that does nothing.
    void ReportIgnoredLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line that does work but may not be what its author meant, led by Where(), to the same
    // log.
    void ReportLine(const std::string& text) const;
    // An error found while the statement runs, led by Where(), to the engine's log.
    void ReportRunError(const std::string& text) const;
    // One run error for each picture the statement named that could not be loaded.
    void ReportPicturesNotLoaded(const std::vector<std::string>& names) const;

    // Where an author finds the statement: "<file> line <n> (<keyword>)", or "(<keyword>)" for
    // a line that came from no script file.
    std::string Where() const;
    // The script file (shared by the statements of one file) and the line, counted from 1, the
    // statement was made from.
    void SetSource(std::shared_ptr<const std::string> file, i32 line) {
        sourceFile_ = std::move(file);
        sourceLine_ = line;
    }

    void SetKindId(i32 id) { kindId_ = id; }
    i32 GetKindId() const { return kindId_; }
    void SetPool(ScriptPool* pool) { pool_ = pool; }
    ScriptPool* GetPool() const { return pool_; }
    ScriptEngine* GetEngine() const { return engine_; }
    void SetTag(char tag) { tag_ = tag; }
    char GetTag() const { return tag_; }
    void SetBangFlag(bool flag) { bangFlag_ = flag; }
    bool GetBangFlag() const { return bangFlag_; }
    void SetKeyword(const std::string& keyword) { keyword_ = keyword; }
    const std::string& GetKeyword() const { return keyword_; }
    const TokenList& GetTokens() const { return tokens_; }

    // Argument rules shared by the keyword classes. An integer counts only when the word reads
    // as "%d"; a word beginning with "@" or holding no number keeps the default.
    static i32 ParseIntToken(const std::string& token, i32 defaultValue);
    // True when the first character is "1" to "9", "t" or "T"; anything else is false.
    static bool ParseFlagToken(const std::string& token);

  protected:
    void SetTokens(const TokenList& tokens) { tokens_ = tokens; }

  private:
    // Where() + ": " + the formatted text, the text cut to kErrorTextSize.
    std::string Locate(const char* format, va_list args) const
        __attribute__((format(printf, 2, 0)));

    std::string keyword_;
    TokenList tokens_;
    std::shared_ptr<const std::string> sourceFile_;
    i32 sourceLine_ = 0;
    char tag_ = 0;
    bool bangFlag_ = false;
    i32 kindId_ = -1;
    ScriptEngine* engine_ = nullptr;
    ScriptPool* pool_ = nullptr;
};

// Gives a keyword class its CreateInstance: a bare instance with the prototype's engine and
// kind id. `Base` is CommandBase or the keyword class this one extends.
template <class Derived, class Base = CommandBase>
class Command : public Base {
  public:
    using Base::Base;

    std::unique_ptr<CommandBase> CreateInstance() const override {
        auto statement = std::make_unique<Derived>(this->GetEngine());
        statement->SetKindId(this->GetKindId());
        return statement;
    }
};

}  // namespace vosk
