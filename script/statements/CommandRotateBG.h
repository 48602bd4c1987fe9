#pragma once
// ".rotateBG": turns the background picture (see RotationStatement for the words).
#include "script/statements/RotationStatement.h"

namespace vosk {

class CommandRotateBG : public Command<CommandRotateBG, RotationStatement> {
  public:
    using Command::Command;

  protected:
    bool Foreground() const override { return false; }
};

}  // namespace vosk
