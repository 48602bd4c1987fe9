#pragma once
// ".debug text": a marker for the script's authors. Running it forgets that Ctrl was held when
// the window was activated, so skipping by Ctrl starts afresh.
#include <string>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandDebug : public Command<CommandDebug> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

  private:
    std::string text_;
};

}  // namespace vosk
