#pragma once
// ".stage": composes the next stage. So far only its place in the pool's chain of stages is
// built (the engine prefetches the next stage's pictures through it); its own arguments and its
// run are not built yet: it keeps its words and does nothing when executed.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandStage : public Command<CommandStage> {
  public:
    using Command::Command;

    // Index of the next ".stage" statement in the pool, -1 for none.
    i32 GetNextStageIndex() const override { return nextStageIndex_; }
    void SetNextStageIndex(i32 index) override { nextStageIndex_ = index; }

  private:
    i32 nextStageIndex_ = -1;
};

}  // namespace vosk
