#pragma once
// ".cutin load|present|release name" and ".cutin releaseall": the engine's cut-in pictures.
// "present" loads a picture not loaded yet; without a name it hides the one shown.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandCutin : public Command<CommandCutin> {
  public:
    enum Mode : i32 { kNone = 0, kLoad = 1, kPresent = 2, kRelease = 3, kReleaseAll = 4 };
    using Command::Command;

    // An unknown first word, or a missing name after the first three, stores nothing.
    bool Parse(const TokenList& tokens) override;
    bool Execute() override;
    // A "load" whose picture the cut-in archive cannot open is the one faulty form.
    [[nodiscard]] bool Verify() const override;

    i32 GetMode() const { return mode_; }
    void SetMode(i32 mode) { mode_ = mode; }
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }

  private:
    i32 mode_ = kNone;
    std::string fileName_;
};

}  // namespace vosk
