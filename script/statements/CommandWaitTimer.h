#pragma once
// ".waitTimer target": the script waits until the script timer (see ".setTimer") reaches the
// target. The comparison is unsigned, so a negative target waits until the skip key is held.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandWaitTimer : public Command<CommandWaitTimer> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTarget() const { return target_; }
    void SetTarget(i32 target) { target_ = target; }

  private:
    i32 target_ = 0;
};

}  // namespace vosk
