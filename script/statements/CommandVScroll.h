#pragma once
// ".vscroll targetY, speed": scrolls the background along y. The engine moves the view frame by
// frame while the script goes on; speeds are pixels per 10 ticks.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandVScroll : public Command<CommandVScroll> {
  public:
    using Command::Command;

    // Missing words, "@" and words without a number keep the defaults.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTargetY() const { return targetY_; }
    void SetTargetY(i32 value) { targetY_ = value; }
    i32 GetSpeed() const { return speed_; }
    void SetSpeed(i32 value) { speed_ = value; }

  private:
    i32 targetY_ = 0;
    i32 speed_ = 10;
};

}  // namespace vosk
