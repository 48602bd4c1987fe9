#pragma once
// ".waitBGM target": the script waits until the current music has played for more than target
// units of 10 ms. The comparison is unsigned, so a negative target waits until the skip key is
// held.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandWaitBGM : public Command<CommandWaitBGM> {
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
