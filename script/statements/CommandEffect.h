#pragma once
// The ".effect" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandEffect : public Command<CommandEffect> {
  public:
    using Command::Command;
};

}  // namespace vosk
