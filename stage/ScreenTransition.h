#pragma once
// The full-screen transition between two stages, driven by the engine. The transition's pictures
// and rules come with the transitions' own work; until then no transition starts, so a stage
// change shows at once.
#include "core/Types.h"

namespace vosk {

class ScreenTransition {
  public:
    bool IsActive() const { return active_; }
    // One step; true while it runs. `finish` ends it at once.
    bool RunStep(bool finish) {
        if (finish) active_ = false;
        return active_;
    }
    void Finish() { active_ = false; }

  private:
    bool active_ = false;
};

}  // namespace vosk
