#pragma once
// ".chain target": ends the script and names the next one ("name" or "name#label") in the system
// variable "NEXT", which the engine reads as the script ends. A bare ".chain" ends the story.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandChain : public Command<CommandChain> {
  public:
    using Command::Command;

    // The first word is the target; none (or only blanks) leaves it empty, and the log names
    // the line.
    bool Parse(const TokenList& tokens) override;
    // Ends the script, saves the system variables, then sets "NEXT" (left empty without a
    // target); false (the script ended).
    bool Execute() override;

    const std::string& GetTarget() const { return target_; }
    void SetTarget(const std::string& target) { target_ = target; }

  private:
    std::string target_;
};

}  // namespace vosk
