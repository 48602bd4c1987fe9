#pragma once
// ".shakeScreen kind strength duration": shakes the screen (H, V, Z, O, T or any other letter)
// by `strength` pixels for `duration` ticks. The words are read only when all three are there.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandShakeScreen : public Command<CommandShakeScreen> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetKind() const { return kind_; }
    void SetKind(const std::string& kind) { kind_ = kind; }
    i32 GetStrength() const { return strength_; }
    void SetStrength(i32 value) { strength_ = value; }
    i32 GetDuration() const { return duration_; }
    void SetDuration(i32 value) { duration_ = value; }

  private:
    std::string kind_;
    i32 strength_ = 0;
    i32 duration_ = 0;
};

}  // namespace vosk
