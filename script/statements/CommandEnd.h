#pragma once
// The ".end" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandEnd : public Command<CommandEnd> {
  public:
    using Command::Command;
};

}  // namespace vosk
