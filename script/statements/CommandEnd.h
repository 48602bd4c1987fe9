#pragma once
// ".end": the script ends here. The engine then starts the script named by "NEXT", or the game
// scene goes back to its menu.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandEnd : public Command<CommandEnd> {
  public:
    using Command::Command;

    bool Execute() override;
};

}  // namespace vosk
