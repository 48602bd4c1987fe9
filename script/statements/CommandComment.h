#pragma once
// A line beginning with ";". It keeps the whole line, ";" included, as its text; macro lines
// also leave one behind so the pool shows what they were.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandComment : public Command<CommandComment> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

  private:
    std::string text_;
};

}  // namespace vosk
