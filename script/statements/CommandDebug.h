#pragma once
// The ".debug" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandDebug : public Command<CommandDebug> {
  public:
    using Command::Command;
};

}  // namespace vosk
