#pragma once
// ".rotateFG": turns the foreground picture (see RotationStatement for the words).
#include "script/statements/RotationStatement.h"

namespace vosk {

class CommandRotateFG : public Command<CommandRotateFG, RotationStatement> {
  public:
    using Command::Command;

  protected:
    bool Foreground() const override { return true; }
};

}  // namespace vosk
