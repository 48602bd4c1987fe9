#pragma once
// ".sqz frame layer n": shows frame n of the animated ".sqz" picture that a layer shows, the
// layer found by its picture's name.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandSqz : public Command<CommandSqz> {
  public:
    using Command::Command;

    // Valid only as "frame" (any case) followed by a layer name and a frame number.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    // A missing layer or a frame that cannot be shown changes nothing; the script goes on.
    bool Execute() override;
    std::unique_ptr<CommandBase> Clone() const override;

    bool IsValid() const { return valid_; }
    const std::string& GetLayerName() const { return layerName_; }
    i32 GetFrame() const { return frame_; }

  private:
    bool valid_ = false;
    std::string layerName_;
    i32 frame_ = 0;
};

}  // namespace vosk
