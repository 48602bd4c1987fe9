#pragma once
// ".setGlobal": ".set" into the system's variables, which "system.dat" keeps across games.
#include "script/statements/CommandSet.h"

namespace vosk {

class CommandSetGlobal : public Command<CommandSetGlobal, CommandSet> {
  public:
    using Command::Command;

    bool Execute() override;
};

}  // namespace vosk
