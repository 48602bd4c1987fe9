#pragma once
// The words of ".playSE" and ".playSE2": "file [loop [fadeIn [fadeOut]]]". Only a loop word
// beginning with a lower-case "t" loops; fades default to 2 and below 1 mean none.
#include "script/statements/CommandBase.h"

namespace vosk {

class SoundEffectStatement : public CommandBase {
  public:
    using CommandBase::CommandBase;

    // Without words nothing is stored.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    bool GetLoop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    i32 GetFadeIn() const { return fadeIn_; }
    void SetFadeIn(i32 value) { fadeIn_ = value; }
    i32 GetFadeOut() const { return fadeOut_; }
    void SetFadeOut(i32 value) { fadeOut_ = value; }

  private:
    std::string fileName_;
    bool loop_ = false;
    i32 fadeIn_ = 2;
    i32 fadeOut_ = 2;
};

}  // namespace vosk
