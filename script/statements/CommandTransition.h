#pragma once
// ".transition method rule parameter": the full-screen transition the next stage change uses,
// kept in the engine's context (saved with the game).
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandTransition : public Command<CommandTransition> {
  public:
    using Command::Command;

    // Fewer than three words store nothing.
    bool Parse(const TokenList& tokens) override;
    // The engine records the transition and loads (or releases) its rule picture; the script
    // goes on.
    bool Execute() override;

    i32 GetMethod() const { return method_; }
    void SetMethod(i32 method) { method_ = method; }
    const std::string& GetRuleImage() const { return ruleImage_; }
    void SetRuleImage(const std::string& name) { ruleImage_ = name; }
    i32 GetParameter() const { return parameter_; }
    void SetParameter(i32 parameter) { parameter_ = parameter; }

  private:
    i32 method_ = 0;
    std::string ruleImage_;
    i32 parameter_ = 0;
};

}  // namespace vosk
