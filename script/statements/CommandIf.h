#pragma once
// The ".if" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandGoto.h"

namespace vosk {

class CommandIf : public Command<CommandIf, CommandGoto> {
  public:
    using Command::Command;
};

}  // namespace vosk
