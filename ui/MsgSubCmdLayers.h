#pragma once
// What the message sub-commands do to the character layers. The script engine hands out its
// character-layer manager through this interface; layers are named by the script's layer id or
// by the serial number a layer keeps for its whole life (0: none). Operations on a serial that
// names no layer do nothing and answer 0, false or (0, 0).
#include <string>

#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

class MsgSubCmdLayers {
  public:
    virtual ~MsgSubCmdLayers() = default;

    // The serial of the layer held under `id`; 0 when there is none.
    virtual i32 FindById(i32 id) = 0;
    // Whether a layer of this serial still exists.
    virtual bool HasSerial(i32 serial) = 0;
    virtual void SetVisible(i32 serial, bool visible) = 0;
    // Shows the layer with its top-left corner at (x, y).
    virtual void ShowLayerAt(i32 serial, i32 x, i32 y) = 0;
    virtual Point GetPosition(i32 serial) = 0;
    // Starts a timed change of place and opacity over `ticks` (10 ms each).
    virtual void MoveLayer(i32 serial, Point to, i32 ticks, i32 opacity) = 0;
    // True while a timed change runs.
    virtual bool IsMoving(i32 serial) = 0;
    // Completes a running change at once.
    virtual void EndMove(i32 serial) = 0;
    virtual i32 GetAlpha(i32 serial) = 0;
    virtual void SetAlpha(i32 serial, i32 alpha) = 0;
    // Loads a character picture as a new layer under `id`; its serial, 0 when it failed.
    virtual i32 LoadChar(i32 id, const std::string& picture) = 0;
    // The layer draws through its own surface (needed while it fades over another one).
    virtual void SetUsingOverride(i32 serial, bool on) = 0;
    // Removes the layer held under `id` and its children; the id 0 names one layer as any
    // other id does.
    virtual void ClearCharLayers(i32 id) = 0;
    // The layer is held under `id` from now on.
    virtual void ChangeId(i32 serial, i32 id) = 0;
};

// Who owns the character layers: the script engine.
class MsgSubCmdHost {
  public:
    virtual ~MsgSubCmdHost() = default;
    // The character layers; with `create` they are made when there are none yet. Null while the
    // engine has none (and, until the stage can show characters, always): the sub-commands then
    // finish without acting.
    virtual MsgSubCmdLayers* CharLayers(bool create) = 0;
};

}  // namespace vosk
