#pragma once
// ".message id voice speaker text...": one line of the story. Its id is how saved games and the
// read flags find the line again. Running it hands the line to the engine's message window.
#include "script/statements/CommandBase.h"

namespace vosk {

class CommandMessage : public Command<CommandMessage> {
  public:
    using Command::Command;

    // Fewer than four words store nothing. The id reads as "%d" (0 when it does not read or
    // begins with "@"); the text is the remaining words joined by single blanks.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    // Shows the line (with whether it was read before); the script goes on.
    bool Execute() override;

    i32 GetMessageId() const override { return messageId_; }
    void SetMessageId(i32 id) override { messageId_ = id; }
    bool HasMessageId(i32 id) const override { return id == messageId_; }

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetSpeakerName() const { return speakerName_; }
    void SetSpeakerName(const std::string& name) { speakerName_ = name; }
    const std::string& GetVoice() const { return voice_; }
    void SetVoice(const std::string& voice) { voice_ = voice; }

  private:
    i32 messageId_ = -1;
    std::string speakerName_;
    std::string text_;
    std::string voice_;
};

}  // namespace vosk
