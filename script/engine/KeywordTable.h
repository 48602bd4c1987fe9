#pragma once
// The keywords a script line can start with, each mapped to a prototype of the statement class
// that handles it. A statement is made by asking the prototype for a fresh instance. Each
// prototype carries its keyword's kind id: the keyword's rank in byte order of all 49 keywords
// ("#include" 0, ".HSVfilter" 1, ... ";" 48), by which ".stage", ".message" and ".select"
// statements are recognised without looking at their class.
#include <map>
#include <memory>
#include <string>

#include "core/Types.h"
#include "script/statements/CommandBase.h"

namespace vosk {

inline constexpr char kCommentKeyword[] = ";";
inline constexpr char kStageKeyword[] = ".stage";
inline constexpr char kMessageKeyword[] = ".message";
inline constexpr char kSelectKeyword[] = ".select";
inline constexpr int kKeywordCount = 49;

class KeywordTable {
  public:
    // Builds every prototype with the engine the pool's statements will run on.
    explicit KeywordTable(ScriptEngine* engine);
    ~KeywordTable();
    KeywordTable(const KeywordTable&) = delete;
    KeywordTable& operator=(const KeywordTable&) = delete;

    // The prototype of a keyword (exact, case-sensitive), or null.
    const CommandBase* Find(const std::string& keyword) const;
    // The prototype comment lines are made from.
    const CommandBase& Comment() const { return *comment_; }
    // The kind id of a keyword, -1 when it is not in the table.
    i32 KindIdOf(const std::string& keyword) const;

    // Byte order of keys: compared as unsigned bytes, a prefix first.
    const std::map<std::string, std::unique_ptr<CommandBase>>& Prototypes() const {
        return prototypes_;
    }

  private:
    std::map<std::string, std::unique_ptr<CommandBase>> prototypes_;
    const CommandBase* comment_ = nullptr;
};

}  // namespace vosk
