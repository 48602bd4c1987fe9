#pragma once
// ".set name = value" stores the word value as written; ".set name = a op b" computes two
// variables (both are names, never literals) with | & + - * / % and stores the decimal result.
// This statement writes the game's variables; ".setGlobal" shares everything but the store.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class Variable;

class CommandSet : public Command<CommandSet> {
  public:
    using Command::Command;

    // Three words (name = value) or five (name = a op b); any other count stores nothing and
    // the statement leaves every variable as it is.
    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetName() const { return name_; }
    const std::string& GetFirstOperand() const { return first_; }
    const std::string& GetOperator() const { return operator_; }
    const std::string& GetSecondOperand() const { return second_; }

  protected:
    // Assigns into `store` (may be null: nothing happens).
    void ApplyVariableAssignment(Variable* store);

  private:
    std::string name_;
    std::string first_;
    std::string operator_;
    std::string second_;
    // The words fit one of the two forms.
    bool assigns_ = false;
    // The five-word form. Its operator can be empty: the line parser turns a lone "*" into an
    // empty word, and that is how a multiplication arrives.
    bool computes_ = false;
};

// 32-bit arithmetic of ".set" ("" is "*"): + - * wrap around as the scripts expect; a quotient or
// remainder by 0 gives 0 and sets `failed`; the smallest value divided by -1 is held at the
// largest.
i32 ApplyScriptOperator(const std::string& op, i32 a, i32 b, bool& failed);

}  // namespace vosk
