#pragma once
// ".playSE2": a sound effect on the engine's second effect channel. The effect that still plays
// there stops or fades out; a looping effect asked for again only changes its volume and pan.
#include "script/statements/SoundEffectStatement.h"

namespace vosk {

class CommandPlaySE2 : public Command<CommandPlaySE2, SoundEffectStatement> {
  public:
    using Command::Command;

    bool Execute() override;
};

}  // namespace vosk
