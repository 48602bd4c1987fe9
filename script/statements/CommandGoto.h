#pragma once
// ".goto label": the script goes on after the label of the running script. A bare ".goto" goes
// to a bare ".label", whose name is empty. A label that does not exist is noted in the log and
// the script goes on with the next line.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandGoto : public Command<CommandGoto> {
  public:
    using Command::Command;

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    virtual const std::string& GetLabel() const { return label_; }
    void SetLabel(const std::string& label) { label_ = label; }

  protected:
    // Moves the engine to the label; false (nothing changed) when the label is missing.
    bool JumpToLabel(const std::string& label) const;

  private:
    std::string label_;
};

}  // namespace vosk
