#pragma once
// ".overlay [fg] bg st": the three overlay pictures; an empty name clears its layer. With two
// words they name the background and stand overlays and the foreground one is cleared.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandOverlay : public Command<CommandOverlay> {
  public:
    using Command::Command;

    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetFGFileName() const { return fg_; }
    void SetFGFileName(const std::string& name) { fg_ = name; }
    const std::string& GetBGFileName() const { return bg_; }
    void SetBGFileName(const std::string& name) { bg_ = name; }
    const std::string& GetSTFileName() const { return st_; }
    void SetSTFileName(const std::string& name) { st_ = name; }

  private:
    std::string fg_, bg_, st_;
};

}  // namespace vosk
