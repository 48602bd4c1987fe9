#pragma once
// ".endScroll [immediate]": ends the running scroll of the stage view. A first word beginning
// with "1".."9", "t" or "T" stops it at once; any other word (or none) lets it run to its end
// while the script waits. Without a running scroll it does nothing.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandEndScroll : public Command<CommandEndScroll> {
  public:
    using Command::Command;

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    bool GetImmediate() const { return immediate_; }
    void SetImmediate(bool immediate) { immediate_ = immediate; }

  private:
    bool immediate_ = false;
};

}  // namespace vosk
