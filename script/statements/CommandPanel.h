#pragma once
// ".panel mode [rate [picture]]": the message window changes to another mode (and picture),
// fading at `rate`, and the script holds until the change is done.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandPanel : public Command<CommandPanel> {
  public:
    using Command::Command;

    // Mode from the first word (0 when it does not read), the rate from the second (-1), the
    // picture from the third.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetMode() const { return mode_; }
    i32 GetPanelArg() const { return panelArg_; }
    const std::string& GetFileName() const { return fileName_; }

  private:
    i32 mode_ = 0;
    i32 panelArg_ = -1;
    std::string fileName_;
};

}  // namespace vosk
