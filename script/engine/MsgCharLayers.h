#pragma once
// The message sub-commands' view of the engine's character layers: layers named by serial,
// placed by their top-left corner.
#include "stage/CCharLayerManager.h"
#include "ui/MsgSubCmdLayers.h"

namespace vosk {

class MsgCharLayers : public MsgSubCmdLayers {
  public:
    explicit MsgCharLayers(CCharLayerManager& chars) : chars_(chars) {}

    i32 FindById(i32 id) override;
    bool HasSerial(i32 serial) override { return Layer(serial) != nullptr; }
    void SetVisible(i32 serial, bool visible) override;
    void ShowLayerAt(i32 serial, i32 x, i32 y) override;
    Point GetPosition(i32 serial) override;
    void MoveLayer(i32 serial, Point to, i32 ticks, i32 opacity) override;
    bool IsMoving(i32 serial) override;
    void EndMove(i32 serial) override;
    i32 GetAlpha(i32 serial) override;
    void SetAlpha(i32 serial, i32 alpha) override;
    i32 LoadChar(i32 id, const std::string& picture) override;
    void SetUsingOverride(i32 serial, bool on) override;
    // A replacement clears the layer it replaces and that layer's children, under the id 0 as
    // under any other: clearing every layer there would take the newcomer, made under the next
    // id, with the rest, and leave the old picture standing.
    void ClearCharLayers(i32 id) override { chars_.ClearLayerAndChildren(id); }
    void ChangeId(i32 serial, i32 id) override;

  private:
    CCharLayer* Layer(i32 serial) const;
    // Script coordinates of a top-left corner.
    static Point ScriptPoint(const CCharLayer& layer, Point corner);

    CCharLayerManager& chars_;
};

}  // namespace vosk
