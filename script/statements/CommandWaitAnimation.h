#pragma once
// ".waitAnimation [id] [flag]": the script waits while the character layer with that id (any
// motion layer for -1, a missing word or "@") plays a motion. The flag picks the wait state that
// a click also ends.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandWaitAnimation : public Command<CommandWaitAnimation> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }
    i32 GetId() const { return id_; }
    void SetId(i32 id) { id_ = id; }

  private:
    bool flag_ = false;
    i32 id_ = -1;
};

}  // namespace vosk
