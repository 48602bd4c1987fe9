#pragma once
// Writes one saved game: the header, then the body lines the variable store and the backlog give
// it. Nothing reaches the slot's file until Close: the body is compressed in one pass and the
// whole file written to a temporary file in the same folder, checked, and renamed over the slot.
// A failure at any step leaves the old save as it was and removes the temporary file.
#include <functional>
#include <memory>
#include <string>

#include "core/FileReplacement.h"
#include "core/Variable.h"
#include "storystate/SavedGameFile.h"

namespace vosk {

// A file that goes beside a save and must never stand beside another save (its picture).
struct SaveCompanion {
    std::string path;  // empty: the save has none
    // Writes it, whole, into the given file; false when it cannot.
    std::function<bool(const std::string& file)> write;
};

class ScriptSave : public VariableLineWriter {
  public:
    // Writes all bytes to a path (created or truncated); false when a write or the close fails.
    using FileWriter = std::function<bool(const std::string& path, const std::string& bytes)>;

    ScriptSave();
    // Tests give a writer that fails like a full disk, and steps that fail to put a file in place.
    explicit ScriptSave(FileWriter writer, FileCommitSteps steps = {});
    ~ScriptSave() override;
    ScriptSave(const ScriptSave&) = delete;
    ScriptSave& operator=(const ScriptSave&) = delete;

    // Starts a save to `fileName`; false when the temporary file cannot be made beside it.
    [[nodiscard]] bool WriteHeader(const std::string& fileName, const std::string& tag,
                                   const std::string& comment, i32 route);
    // The bytes into the body; WriteLine adds a line feed.
    [[nodiscard]] bool WriteText(const std::string& text);
    [[nodiscard]] bool WriteLine(const std::string& line) override;
    // Compresses, writes and renames; true when the slot now holds the new save (or when nothing
    // was started). Discards the save on failure, the slot's save and companion as they were.
    // The companion is written once the save is, and the two take the slot together: at no
    // moment, whether a step fails or the run is killed, does the save stand beside the other
    // save's companion (see FileReplacement::CommitWith). When the companion's very last step
    // fails the save stands alone, as a save whose companion was never written.
    [[nodiscard]] bool Close(const SaveCompanion& companion = {});
    // What went wrong last (empty after success).
    const std::string& Error() const { return error_; }
    // Why the companion did not take its place beside a save that did; empty otherwise.
    const std::string& CompanionError() const { return companionError_; }
    const std::string& GetFileName() const { return fileName_; }
    // The body written so far (for tests and benchmarks).
    const std::string& Body() const { return body_; }

  private:
    bool Fail(const std::string& message);

    FileWriter writer_;
    FileCommitSteps steps_;
    std::unique_ptr<FileReplacement> replacement_;
    SavedGameHeader header_;
    std::string fileName_;
    std::string body_;
    std::string error_;
    std::string companionError_;
};

// The default FileWriter.
[[nodiscard]] bool WriteBytesToFile(const std::string& path, const std::string& bytes);

}  // namespace vosk
