#pragma once
// ".hscroll targetX, speed": scrolls the background along x. The engine moves the view frame by
// frame while the script goes on; speeds are pixels per 10 ticks.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandHScroll : public Command<CommandHScroll> {
  public:
    using Command::Command;

    // Missing words, "@" and words without a number keep the defaults.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTargetX() const { return targetX_; }
    void SetTargetX(i32 value) { targetX_ = value; }
    i32 GetSpeed() const { return speed_; }
    void SetSpeed(i32 value) { speed_ = value; }

  private:
    i32 targetX_ = 0;
    i32 speed_ = 10;
};

}  // namespace vosk
