#pragma once
// ".movie id name width height [flag [x [y]]]": plays a movie of the "mov" archive in the
// rectangle (a negative width or height is the screen's) while the music goes on; the flag lets
// a click or a key end it. Shorter lines than four words store nothing.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandMovie : public Command<CommandMovie> {
  public:
    using Command::Command;

    bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    // The movie flags' rule: true unless the word begins with "0", "f" or "F" (empty: true).
    [[nodiscard]] static bool ParseMovieFlag(const std::string& token);

    i32 GetMessageId() const override { return messageId_; }
    void SetMessageId(i32 id) override { messageId_ = id; }
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    i32 GetWidth() const { return width_; }
    void SetWidth(i32 width) { width_ = width; }
    i32 GetHeight() const { return height_; }
    void SetHeight(i32 height) { height_ = height; }
    bool GetFlag() const { return flag_; }
    void SetFlag(bool flag) { flag_ = flag; }
    i32 GetX() const { return x_; }
    void SetX(i32 x) { x_ = x; }
    i32 GetY() const { return y_; }
    void SetY(i32 y) { y_ = y; }

  private:
    i32 messageId_ = 0;
    std::string fileName_;
    i32 width_ = 1024;
    i32 height_ = 640;
    i32 x_ = 0;
    i32 y_ = 0;
    bool flag_ = true;
};

}  // namespace vosk
