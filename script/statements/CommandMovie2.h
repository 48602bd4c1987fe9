#pragma once
// ".movie2 name width height sound rate channels [flag [x [y]]]": stops the music, effects and
// voice and plays a movie of the "mov" archive with a separate sound of the music archive. A
// position left out stays -1. Shorter lines than six words store nothing.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandMovie2 : public Command<CommandMovie2> {
  public:
    using Command::Command;

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    i32 GetWidth() const { return width_; }
    void SetWidth(i32 width) { width_ = width; }
    i32 GetHeight() const { return height_; }
    void SetHeight(i32 height) { height_ = height; }
    const std::string& GetSoundFileName() const { return soundFileName_; }
    void SetSoundFileName(const std::string& name) { soundFileName_ = name; }
    i32 GetSampleRate() const { return sampleRate_; }
    void SetSampleRate(i32 rate) { sampleRate_ = rate; }
    i32 GetChannels() const { return channels_; }
    void SetChannels(i32 channels) { channels_ = channels; }
    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }
    i32 GetX() const { return x_; }
    void SetX(i32 x) { x_ = x; }
    i32 GetY() const { return y_; }
    void SetY(i32 y) { y_ = y; }

  private:
    std::string fileName_;
    i32 width_ = 1024;
    i32 height_ = 640;
    i32 x_ = -1;
    i32 y_ = -1;
    std::string soundFileName_;
    i32 sampleRate_ = 0;
    i32 channels_ = 0;
    bool flag_ = true;
};

}  // namespace vosk
