#pragma once
// ".pragma mode": switches of the engine set from the script. "skip_disable"/"skip_enable",
// "disable_control"/"enable_control", "clear_global_variables"/"clear_local_variables", and
// "monologue", which passes over the statements up to a later "monologue_end". Any other mode
// (letter case counts) does nothing.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandPragma : public Command<CommandPragma> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetMode() const { return mode_; }
    void SetMode(const std::string& mode) { mode_ = mode; }
    const TokenList& GetArguments() const { return arguments_; }

  private:
    void PassOverMonologue(ScriptEngine& engine) const;

    std::string mode_;
    TokenList arguments_;
};

}  // namespace vosk
