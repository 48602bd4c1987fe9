#pragma once
// ".deleteVar name": removes the variable from the system's and the game's variables, and tells
// the current scene about each store. The removal marks the store changed, so it is saved.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandDeleteVar : public Command<CommandDeleteVar> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetVariableName() const { return variableName_; }
    void SetVariableName(const std::string& name) { variableName_ = name; }

  private:
    std::string variableName_;
};

}  // namespace vosk
