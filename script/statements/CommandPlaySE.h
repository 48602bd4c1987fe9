#pragma once
// ".playSE": a sound effect on the engine's first effect channel. The effect that still plays there
// stops or fades out; a looping effect asked for again only changes its volume and pan.
#include "script/statements/SoundEffectStatement.h"

namespace vosk {

class CommandPlaySE : public Command<CommandPlaySE, SoundEffectStatement> {
  public:
    using Command::Command;

    bool Execute() override;
};

}  // namespace vosk
