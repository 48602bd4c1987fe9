/*
 * Gathers a saved game's body in memory and writes the file only at Close, through a
 * FileReplacement that prepares a temporary file beside the slot. WriteHeader starts a save and
 * creates the replacement. WriteText and WriteLine add to body_ only while that replacement
 * exists. Close compresses the body, puts the encoded header in front, writes through the given
 * writer and commits. When a companion is given, it is committed together with the save. Fail
 * keeps the message and drops the replacement.
 */
#include "storystate/ScriptSave.h"

#include <cstdio>

namespace vosk {

bool WriteBytesToFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // A short write, a failed flush and a failed close each count as failure, since buffered data
    // may only reach the file at flush or close.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && flushed && closed;
}

ScriptSave::ScriptSave() : ScriptSave(WriteBytesToFile) {}

ScriptSave::ScriptSave(FileWriter writer, FileCommitSteps steps)
    : writer_(std::move(writer)), steps_(std::move(steps)) {}

ScriptSave::~ScriptSave() = default;

bool ScriptSave::WriteHeader(const std::string& fileName, const std::string& tag,
                             const std::string& comment, i32 route) {
    fileName_ = fileName;
    header_ = SavedGameHeader{tag, comment, route};
    body_.clear();
    error_.clear();
    companionError_.clear();
    // Any unfinished earlier replacement is destroyed here, along with its temporary file.
    replacement_ = std::make_unique<FileReplacement>(fileName, steps_);
    if (replacement_->TempPath().empty()) return Fail("cannot create a file beside " + fileName);
    return true;
}

bool ScriptSave::WriteText(const std::string& text) {
    if (!replacement_) return false;
    body_ += text;
    return true;
}

bool ScriptSave::WriteLine(const std::string& line) {
    if (!replacement_) return false;
    body_ += line;
    body_ += '\n';
    return true;
}

bool ScriptSave::Close(const SaveCompanion& companion) {
    // With no save started, reports whether the last save ended without an error.
    if (!replacement_) return error_.empty();
    std::string compressed;
    if (!DeflateSaveBody(body_, compressed)) return Fail("cannot compress the saved game");
    const std::string bytes = EncodeSaveHeader(header_) + compressed;
    if (!writer_(replacement_->TempPath(), bytes)) return Fail("cannot write " + fileName_);
    if (companion.path.empty()) {
        if (!replacement_->Commit()) return Fail(replacement_->Error());
    } else {
        // The companion gets its own temporary file, filled by its callback, before either file
        // takes its place.
        FileReplacement written(companion.path, steps_);
        if (written.TempPath().empty() || !companion.write(written.TempPath()))
            return Fail("cannot write " + companion.path + ", which goes beside " + fileName_);
        if (!replacement_->CommitWith(written)) return Fail(replacement_->Error());
        // The save is in place by now. A companion that could not join it is reported here rather
        // than as a failure.
        companionError_ = written.Error();
    }
    replacement_.reset();
    return true;
}

bool ScriptSave::Fail(const std::string& message) {
    error_ = message;
    // Destroying the replacement removes the temporary file; the old save stays.
    replacement_.reset();
    return false;
}

}  // namespace vosk
