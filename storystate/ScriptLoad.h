#pragma once
// Reads one saved game. ReadHeader reads the file and its header; ReadBody inflates the whole
// body and checks that the zlib stream ends cleanly, so a truncated or corrupt file is refused
// before any line of it is used. Lines then come from memory.
#include <span>
#include <string>

#include "core/Variable.h"
#include "storystate/SavedGameFile.h"

namespace vosk {

class ScriptLoad : public VariableLineReader {
  public:
    // Reads the file and its header; `tag` receives the save tag. False (with Error()) when the
    // file cannot be read or its header is malformed.
    [[nodiscard]] bool ReadHeader(const std::string& fileName, std::string& tag);
    // The same over bytes already in memory.
    [[nodiscard]] bool ReadHeaderFromBytes(std::span<const u8> bytes, std::string& tag);
    // Inflates the body; false when it is truncated, corrupt or too large.
    [[nodiscard]] bool ReadBody();
    // The next line up to a line feed, carriage return or NUL (not delivered); false when the
    // body is used up. A last line without its end is delivered.
    [[nodiscard]] bool ReadLine(std::string& line) override;
    bool NextLine(std::string_view& line) override;
    // A view into the inflated body, found by searching for the end line.
    [[nodiscard]] bool NextBlock(std::string_view endLine, std::string_view& block) override;
    [[nodiscard]] bool ReadText(std::string& line) { return ReadLine(line); }
    void Close();

    const SavedGameHeader& Header() const { return header_; }
    const std::string& GetComment() const { return header_.comment; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& Body() const { return body_; }
    const std::string& Error() const { return error_; }

  private:
    bool Fail(const std::string& message);

    std::string fileName_;
    std::string file_;
    SavedGameHeader header_;
    size_t bodyOffset_ = 0;
    std::string body_;
    size_t readAt_ = 0;
    bool bodyReady_ = false;
    bool onlyLineFeeds_ = false;
    std::string error_;
};

}  // namespace vosk
