#pragma once
// ".setFG text": replaces the foreground pictures of the stage on screen (a stage text, as
// ".stage" takes it).
#include <vector>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandSetForeground : public Command<CommandSetForeground> {
  public:
    using Command::Command;

    // Without words nothing is stored.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    // Hands the text to the engine as the foreground of the stage on screen; the script goes on.
    bool Execute() override;

    const std::string& GetForegroundText() const { return foregroundText_; }
    void SetForegroundText(const std::string& text) { foregroundText_ = text; }

    // Appends the text's main part and front without their filter prefixes; false for an empty
    // text.
    bool CollectImageNames(std::vector<std::string>& names) const;

  private:
    std::string foregroundText_;
};

}  // namespace vosk
