#pragma once
// ".setTimer value": sets the script timer, which counts up in units of 10 ms and is what
// ".waitTimer" waits for. The script does not wait here.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandSetTimer : public Command<CommandSetTimer> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetValue() const { return value_; }
    void SetValue(i32 value) { value_ = value; }

  private:
    i32 value_ = 0;
};

}  // namespace vosk
