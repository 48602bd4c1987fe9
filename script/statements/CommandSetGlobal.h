#pragma once
// The ".setGlobal" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandSet.h"

namespace vosk {

class CommandSetGlobal : public Command<CommandSetGlobal, CommandSet> {
  public:
    using Command::Command;
};

}  // namespace vosk
