#pragma once
// ".wscroll period speed": the endless scroll over a picture wider than the screen, the
// background swinging about its vertical centre. Both words are read only together.
#include "script/engine/ScriptEngine.h"
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandWScroll : public Command<CommandWScroll> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetTarget() const { return target_; }
    void SetTarget(i32 value) { target_ = value; }
    i32 GetSpeed() const { return speed_; }
    void SetSpeed(i32 value) { speed_ = value; }

  private:
    i32 target_ = ScriptEngine::kScreenWidth;
    i32 speed_ = 10;
};

}  // namespace vosk
