#pragma once
// A statement class that no keyword makes; kept so the family is complete.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandFont : public Command<CommandFont> {
  public:
    using Command::Command;
};

}  // namespace vosk
