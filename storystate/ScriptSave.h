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

class ScriptSave : public VariableLineWriter {
  public:
    // Writes all bytes to a path (created or truncated); false when a write or the close fails.
    using FileWriter = std::function<bool(const std::string& path, const std::string& bytes)>;

    ScriptSave();
    // Tests give a writer that fails like a full disk.
    explicit ScriptSave(FileWriter writer);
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
    // was started). Discards the save on failure. `beforeReplacing` runs once the new file is
    // wholly written, just before it takes the slot's place: what must never be missing beside a
    // save (its picture) goes there first, so a run cut short between the two leaves at worst the
    // old save beside the new picture. When it returns false the save is discarded as well: a new
    // save beside the old one's picture would show the player another game.
    [[nodiscard]] bool Close(const std::function<bool()>& beforeReplacing = nullptr);
    // What went wrong last (empty after success).
    const std::string& Error() const { return error_; }
    const std::string& GetFileName() const { return fileName_; }
    // The body written so far (for tests and benchmarks).
    const std::string& Body() const { return body_; }

  private:
    bool Fail(const std::string& message);

    FileWriter writer_;
    std::unique_ptr<FileReplacement> replacement_;
    SavedGameHeader header_;
    std::string fileName_;
    std::string body_;
    std::string error_;
};

// The default FileWriter.
[[nodiscard]] bool WriteBytesToFile(const std::string& path, const std::string& bytes);

}  // namespace vosk
