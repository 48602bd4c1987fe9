#pragma once
// The character layers of the stage: made by the engine on first use. The engine asks every
// frame whether a move holds the script, and waits on moves and motions. This holds what the
// engine asks; the layers, their moves and motions come with the characters' own work, so for
// now nothing ever moves and every wait on them ends at once.
#include "core/Types.h"

namespace vosk {

class CCharLayerManager {
  public:
    // The per-frame step; true while a move runs (no statement runs in that frame).
    bool UpdateAll() { return false; }
    void FinishAllMoves() {}
    bool IsAnyBlockingMove() const { return false; }
    bool IsAnyMoving() const { return false; }
    // A negative id asks about every layer.
    bool IsMotionPlaying(i32 /*id*/) const { return false; }
};

}  // namespace vosk
