#pragma once
// ".playBGM file [fadeIn [fadeOut [volume]]]": background music. A fade below 1 is immediate;
// asking for the music that already plays changes only its volume and pan.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandPlayBGM : public Command<CommandPlayBGM> {
  public:
    using Command::Command;

    // An absent fade word gives 1, a fade word "@" or without a number 2; the volume is 100
    // unless a number is given. Without words nothing is stored.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    i32 GetFadeIn() const { return fadeIn_; }
    void SetFadeIn(i32 value) { fadeIn_ = value; }
    i32 GetFadeOut() const { return fadeOut_; }
    void SetFadeOut(i32 value) { fadeOut_ = value; }
    i32 GetVolume() const { return volume_; }
    void SetVolume(i32 value) { volume_ = value; }

  private:
    std::string fileName_;
    i32 fadeIn_ = 1;
    i32 fadeOut_ = 1;
    i32 volume_ = 100;
};

}  // namespace vosk
