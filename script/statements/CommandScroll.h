#pragma once
// ".scroll targetX, targetY, speed, click flag": scrolls the background to a point on both axes.
// The engine moves the view frame by frame while the script goes on; speeds are pixels per 10
// ticks.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandScroll : public Command<CommandScroll> {
  public:
    using Command::Command;

    // Missing words, "@" and words without a number keep the defaults.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTargetX() const { return targetX_; }
    void SetTargetX(i32 value) { targetX_ = value; }
    i32 GetTargetY() const { return targetY_; }
    void SetTargetY(i32 value) { targetY_ = value; }
    i32 GetSpeed() const { return speed_; }
    void SetSpeed(i32 value) { speed_ = value; }
    bool GetClickEnds() const { return clickEnds_; }
    void SetClickEnds(bool on) { clickEnds_ = on; }

  private:
    i32 targetX_ = 0;
    i32 targetY_ = 0;
    i32 speed_ = 10;
    bool clickEnds_ = true;
};

}  // namespace vosk
