#pragma once
// ".frame name": the frame picture around the stage; an empty name clears it.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandFrame : public Command<CommandFrame> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }

  private:
    std::string fileName_;
};

}  // namespace vosk
