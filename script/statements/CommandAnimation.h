#pragma once
// The ".animation" statement: loads, plays, pauses, loops, places, parents and clears the
// motion pictures among the engine's character layers. Ids are plain numbers ("@define" names
// are not looked up).
#include "script/statements/CommandBase.h"

namespace vosk {

class CCharLayerManager;

class CommandAnimation : public Command<CommandAnimation> {
  public:
    using Command::Command;

    enum Kind : i32 { kNone = 0, kLoad, kPlay, kPause, kLoop, kClear, kPos, kParent };

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 kind = kNone;
    i32 target = 0, parent = -1, loop = 0, x = 0, y = 0;
    std::string fileName;

  private:
    void Apply(CCharLayerManager& chars, bool skipHeld);
};

}  // namespace vosk
