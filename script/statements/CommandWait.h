#pragma once
// ".wait ticks": the script pauses for ticks units of 10 ms (a bad or missing word waits 0).
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandWait : public Command<CommandWait> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTicks() const { return ticks_; }
    void SetTicks(i32 ticks) { ticks_ = ticks; }

  private:
    i32 ticks_ = 0;
};

}  // namespace vosk
