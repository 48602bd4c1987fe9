#pragma once
// The ".exec" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandExec : public Command<CommandExec> {
  public:
    using Command::Command;
};

}  // namespace vosk
