#include "core/FileNameCase.h"

#include <dirent.h>
#include <unistd.h>

#include <memory>

#include "core/TextToolkit.h"

namespace vosk {
namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The entry of `folder` named `name` ignoring case, or "" when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = readdir(dir.get())) {
        if (!EqualsIgnoringAsciiCase(name, entry->d_name)) continue;
        // Directory order is the file system's whim; byte order makes the choice the same on
        // every machine.
        if (best.empty() || best.compare(entry->d_name) > 0) best = entry->d_name;
    }
    return best;
}

}  // namespace

std::string FindPathIgnoringCase(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    const size_t slash = path.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return path;
    std::string folder;
    if (slash != std::string::npos) {
        folder = slash == 0 ? "/" : FindPathIgnoringCase(path.substr(0, slash));
    }
    const std::string match = MatchInFolder(folder, leaf);
    if (match.empty()) return path;
    if (folder.empty()) return match;
    return folder == "/" ? "/" + match : folder + "/" + match;
}

}  // namespace vosk
