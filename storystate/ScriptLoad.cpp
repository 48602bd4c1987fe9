/*
 * Reads one saved game into memory and hands its inflated body to the variable reader line by line
 * or block by block. ReadHeader or ReadHeaderFromBytes must run first: they keep the raw bytes in
 * file_ and find bodyOffset_. ReadBody then inflates into body_, frees the raw bytes and sets
 * bodyReady_. After that, NextLine and NextBlock move readAt_ forward through body_. Every failure
 * goes through Fail, which keeps the message and closes the reader, so later reads return false.
 */
#include "storystate/ScriptLoad.h"

#include <cstring>

#include "core/LineScan.h"

namespace vosk {

bool ScriptLoad::ReadHeader(const std::string& fileName, std::string& tag) {
    fileName_ = fileName;
    if (!ReadWholeFile(fileName, file_, kMaxSaveFileBytes))
        return Fail("cannot read the saved game " + fileName);
    const auto* data = reinterpret_cast<const u8*>(file_.data());
    return ReadHeaderFromBytes(std::span<const u8>(data, file_.size()), tag);
}

bool ScriptLoad::ReadHeaderFromBytes(std::span<const u8> bytes, std::string& tag) {
    // ReadHeader passes in file_'s own bytes, and copying those onto themselves is avoided. Any
    // other span is copied so that file_ owns the data.
    if (bytes.data() != reinterpret_cast<const u8*>(file_.data()))
        file_.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Resets the state of the body so that a reader used for an earlier file starts clean.
    body_.clear();
    readAt_ = 0;
    bodyReady_ = false;
    error_.clear();
    const auto* data = reinterpret_cast<const u8*>(file_.data());
    if (!ParseSaveHeader(std::span<const u8>(data, file_.size()), header_, bodyOffset_))
        return Fail("the saved game's header is damaged");
    tag = header_.tag;
    return true;
}

bool ScriptLoad::ReadBody() {
    if (file_.size() < bodyOffset_) return Fail("no saved game is open");
    const auto* data = reinterpret_cast<const u8*>(file_.data()) + bodyOffset_;
    if (!InflateSaveBody(std::span<const u8>(data, file_.size() - bodyOffset_), body_))
        return Fail("the saved game's contents are damaged");
    // Once the body is inflated the compressed bytes are not needed, so their memory is given
    // back.
    file_.clear();
    file_.shrink_to_fit();
    readAt_ = 0;
    bodyReady_ = true;
    // Line ends are searched the fast way when line feeds are the only ones.
    onlyLineFeeds_ = !std::memchr(body_.data(), '\r', body_.size()) &&
                     !std::memchr(body_.data(), '\0', body_.size());
    return true;
}

bool ScriptLoad::ReadLine(std::string& line) {
    std::string_view view;
    const bool read = NextLine(view);
    line.assign(view);
    return read;
}

bool ScriptLoad::NextLine(std::string_view& line) {
    line = {};
    if (!bodyReady_ || readAt_ >= body_.size()) return false;
    const char* const start = body_.data() + readAt_;
    const char* const end = body_.data() + body_.size();
    const char* p = nullptr;
    if (onlyLineFeeds_) {
        p = FindLineFeed(start, end);
    } else {
        p = start;
        while (p != end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
    }
    line = std::string_view(start, static_cast<size_t>(p - start));
    // Steps over the single terminator found. At the end of the body p equals end and nothing is
    // skipped.
    readAt_ = static_cast<size_t>(p - body_.data()) + (p != end ? 1 : 0);
    return true;
}

bool ScriptLoad::NextBlock(std::string_view endLine, std::string_view& block) {
    // Other line ends than line feeds, or an end line a search could not tell from them, go
    // through the lines.
    if (!onlyLineFeeds_ || endLine.empty() || endLine.find('\n') != std::string_view::npos)
        return VariableLineReader::NextBlock(endLine, block);
    block = {};
    if (!bodyReady_ || readAt_ >= body_.size()) return false;
    const std::string_view rest = std::string_view(body_).substr(readAt_);
    // at is where the end line starts inside rest, and the block ends just before it.
    const size_t at = FindWholeLine(rest, endLine);
    if (at == std::string_view::npos) {
        // Every line in the block ends with a line feed, the body's last one included.
        if (rest.back() != '\n') return VariableLineReader::NextBlock(endLine, block);
        // With no end line left, the whole rest becomes the block and the body counts as used up.
        // False tells the caller the end line never came.
        block = rest;
        readAt_ = body_.size();
        return false;
    }
    block = rest.substr(0, at);
    const size_t after = at + endLine.size();
    // For example, rest "a\nEND\nb" with end line "END" gives at 2 and the block "a\n". after is
    // 5, so readAt_ moves 6 places to "b".
    readAt_ += after + (after < rest.size() ? 1 : 0);
    return true;
}

void ScriptLoad::Close() {
    file_.clear();
    body_.clear();
    bodyReady_ = false;
    readAt_ = 0;
}

// The message is kept before Close, which leaves error_ alone, so Error() still reports it.
bool ScriptLoad::Fail(const std::string& message) {
    error_ = message;
    Close();
    return false;
}

}  // namespace vosk
