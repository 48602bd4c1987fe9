#pragma once
// The ".movie2" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandMovie2 : public Command<CommandMovie2> {
  public:
    using Command::Command;
};

}  // namespace vosk
