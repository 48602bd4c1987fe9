#pragma once
// ".playVoice file": a voice line without a message. The running voice always stops first.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandPlayVoice : public Command<CommandPlayVoice> {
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
