#pragma once
// ".effect name file count speed param": starts, adjusts or ends the screen effect of that name
// through the engine's table of effects.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandEffect : public Command<CommandEffect> {
  public:
    using Command::Command;

    // Missing words leave the names empty and the numbers -1.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetEffectName() const { return effectName_; }
    void SetEffectName(const std::string& name) { effectName_ = name; }
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    i32 GetCount() const { return count_; }
    void SetCount(i32 value) { count_ = value; }
    i32 GetSpeed() const { return speed_; }
    void SetSpeed(i32 value) { speed_ = value; }
    i32 GetParam() const { return param_; }
    void SetParam(i32 value) { param_ = value; }

  private:
    std::string effectName_, fileName_;
    i32 count_ = -1, speed_ = -1, param_ = -1;
};

}  // namespace vosk
