/*
 * Reads loose files from up to ten numbered folders. OpenEntry tries the folders from number 9
 * down to 0 and opens the first path that opens into a single FReader, which Read, Seek and
 * GetSize then use. CloseSources closes that entry and forgets every folder and the current name.
 */
#include "core/StandardFileReader.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/FileNameCase.h"
#include "core/TextToolkit.h"

namespace vosk {
namespace {

// Names use "\" between folders as the game data writes them; the disk wants "/".
std::string ToDiskPath(const std::string& folder, const std::string& name) {
    // With folder "/g" and name "bg\a.png", the path becomes "/g/bg/a.png"; backslashes in the
    // folder are turned as well.
    std::string path = folder + "/" + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

StandardFileReader::StandardFileReader(const char* baseFolder) {
    if (baseFolder) {
        (void)CloseSources();
        AddSource(baseFolder, 0);
    }
}

StandardFileReader::~StandardFileReader() {
    (void)CloseSources();
}

bool StandardFileReader::Open(const char* base) {
    (void)CloseSources();
    return AddSource(base, 0);
}

bool StandardFileReader::AddSource(const char* folder, u32 number) {
    if (number > 9 || !folder || !*folder) return false;
    struct stat st {};
    if (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The same folder text already held in any slot is refused, while a new folder given for a
    // used slot replaces the old one.
    if (std::find(sources_.begin(), sources_.end(), folder) != sources_.end()) return false;
    sources_[number] = folder;
    return true;
}

bool StandardFileReader::CloseSources() {
    (void)CloseEntry();
    for (auto& s : sources_) s.clear();
    name_.clear();
    return true;
}

bool StandardFileReader::OpenEntry(const char* name) {
    (void)CloseEntry();
    ClearFailure();
    name_ = name ? name : "";
    // A .png name containing "]" goes through StripFilterPrefix, and GetName then returns that
    // stripped name.
    if (EndsWithIgnoringAsciiCase(name_, ".png") && name_.find(']') != std::string::npos) {
        name_ = StripFilterPrefix(name_);
    }
    for (int n = 9; n >= 0; --n) {
        if (sources_[n].empty()) continue;
        if (entry_.Open(FindPathIgnoringCase(ToDiskPath(sources_[n], name_)))) return true;
    }
    entry_.Close();
    return FailAbsent("", "no such file in the game's folders");
}

i32 StandardFileReader::Read(void* buffer, u32 count) {
    if (!entry_.IsOpen()) return 0;
    return entry_.Read(buffer, count);
}

bool StandardFileReader::Seek(u32 position) {
    return entry_.Seek(position);
}

bool StandardFileReader::CloseEntry() {
    entry_.Close();
    return true;
}

u32 StandardFileReader::GetSize() {
    return entry_.IsOpen() ? entry_.GetSize() : 0;
}

std::unique_ptr<FileReader> StandardFileReader::Clone() {
    // Slot 0 goes through the constructor; AddSource refuses an empty slot 0, so the clone then
    // has no base folder. The clone starts with no entry open.
    auto clone = std::make_unique<StandardFileReader>(sources_[0].c_str());
    for (u32 n = 1; n <= 9; ++n) {
        if (!sources_[n].empty()) clone->AddSource(sources_[n].c_str(), n);
    }
    return clone;
}

}  // namespace vosk
