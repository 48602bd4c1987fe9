#pragma once
// ".select text:label ...": up to four choices, each leading to a label of the running script.
// The statement only collects them; the engine shows the menu and jumps once one is chosen.
#include <string>
#include <vector>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandSelect : public Command<CommandSelect> {
  public:
    using Command::Command;

    // Reads the first four words; each is split at its first ":" into text and label, and a word
    // without ":" is dropped.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    i32 GetMessageId() const override { return messageId_; }
    bool HasMessageId(i32 id) const override { return id == messageId_; }

    const std::vector<std::string>& GetTexts() const { return texts_; }
    const std::vector<std::string>& GetTargets() const { return targets_; }
    i32 GetChoiceCount() const { return static_cast<i32>(texts_.size()); }

  private:
    i32 messageId_ = -1;
    std::vector<std::string> texts_;
    std::vector<std::string> targets_;
};

}  // namespace vosk
