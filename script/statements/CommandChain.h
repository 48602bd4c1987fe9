#pragma once
// The ".chain" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandChain : public Command<CommandChain> {
  public:
    using Command::Command;
};

}  // namespace vosk
