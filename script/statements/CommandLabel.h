#pragma once
// ".label name": a jump target. The name labels the statement itself as soon as it is loaded.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandLabel : public Command<CommandLabel> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool OnLoad(ScriptPool* pool) override;

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

  private:
    std::string name_;
};

}  // namespace vosk
