#pragma once
// The ".playSE2" statement. Its own arguments and its run are not built yet: it keeps its words
// and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandPlaySE2 : public Command<CommandPlaySE2> {
  public:
    using Command::Command;
};

}  // namespace vosk
