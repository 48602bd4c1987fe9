#pragma once
// ".screen [foreground] background stand": the three screen pictures. "*" means none.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandScreen : public Command<CommandScreen> {
  public:
    using Command::Command;

    // Two words: background and stand; three or more: foreground, background, stand; fewer:
    // nothing is stored.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    // The engine records the three names and loads the pictures; the script goes on.
    bool Execute() override;

    const std::string& GetForeground() const { return foreground_; }
    void SetForeground(const std::string& name) { foreground_ = name; }
    const std::string& GetBackground() const { return background_; }
    void SetBackground(const std::string& name) { background_ = name; }
    const std::string& GetStand() const { return stand_; }
    void SetStand(const std::string& name) { stand_ = name; }

  private:
    std::string foreground_;
    std::string background_;
    std::string stand_;
};

}  // namespace vosk
