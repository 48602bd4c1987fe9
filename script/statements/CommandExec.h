#pragma once
// ".exec name arguments...": a request to the current scene. It runs no program: the words only
// reach the scene's own hook.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandExec : public Command<CommandExec> {
  public:
    using Command::Command;

    // The first word is the name, the others joined by single blanks are the arguments.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetName() const { return name_; }
    const std::string& GetArguments() const { return arguments_; }

  private:
    std::string name_;
    std::string arguments_;
};

}  // namespace vosk
