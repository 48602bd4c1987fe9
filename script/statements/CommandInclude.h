#pragma once
// "#include file": the named script is loaded into the same pool while this statement loads, so
// its statements follow this one and its labels, stages and "@define" names join the pool's.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandInclude : public Command<CommandInclude> {
  public:
    using Command::Command;

    bool Parse(const TokenList& tokens) override;
    // False without a pool, or when the script cannot be opened or is already being loaded (an
    // include loop, named in the error).
    bool OnLoad(ScriptPool* pool) override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }

  private:
    std::string fileName_;
};

}  // namespace vosk
