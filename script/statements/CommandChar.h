#pragma once
// The ".char" statement: loads, places, orders, fades, moves, sequences, keeps and clears the
// character layers of the engine. Ids may name "@define" slots of the statement's pool.
#include "script/statements/CommandBase.h"
#include "stage/chars/CCharLayer.h"
#include "stage/chars/CharEasing.h"

namespace vosk {

class CCharLayerManager;

class CommandChar : public Command<CommandChar> {
  public:
    using Command::Command;

    enum Kind : i32 {
        kNone = 0,
        kLoad,
        kPos,
        kSize,
        kOrder,
        kOrder2,
        kBlendRate,
        kVisible,
        kAvailable,
        kClear,
        kMove,
        kFreeze,
        kSeq,
        kKeep,
    };

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 kind = kNone;
    i32 target = 0, target2 = 0, order = 0, x = 0, y = 0, width = 0, height = 0;
    i32 blend = 256;
    bool visible = true;
    std::string image1, image2, image3;
    i32 moveTarget = -1;
    CCharLayer::Move move;
    bool moveWait = false;
    bool seqFlag = false;
    i32 seqA = 1, seqB = 1, seqC = 0;

  private:
    i32 Id(const std::string& token) const;
    void ParseMove(const TokenList& tokens, bool offset);
    void ParseRange(const TokenList& tokens);
    // False when the sub-command leaves nothing to record.
    [[nodiscard]] bool Apply(CCharLayerManager& chars);
    ImageSurface* FreezeTarget() const;
};

}  // namespace vosk
