#pragma once
// ".if left op right label": jumps to the label when the comparison (== != < > <= >=) holds. A
// side that begins with a digit is a number as written; any other side, "-1" included, names a
// variable (the game's first, then the system's). Sides read as numbers; "==" also holds for
// two equal texts.
#include <string>

#include "script/statements/CommandGoto.h"

namespace vosk {

class CommandIf : public Command<CommandIf, CommandGoto> {
  public:
    using Command::Command;

    // Exactly four words; any other count stores nothing and the statement never jumps.
    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetLabel() const override { return label_; }
    const std::string& GetVariableName() const { return variableName_; }
    const std::string& GetOperator() const { return operator_; }
    const std::string& GetValue() const { return value_; }

    // The comparison on the two sides' texts.
    static bool Holds(const std::string& op, const std::string& left, const std::string& right);

  private:
    std::string SideText(const std::string& word) const;

    std::string variableName_;
    std::string operator_;
    std::string value_;
    std::string label_;
    // The words were four: a line of any other count never compares.
    bool compares_ = false;
};

}  // namespace vosk
