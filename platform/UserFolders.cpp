/*
 * Finds the user's documents folder the way the XDG user-dirs convention lays it out.
 * FindDocumentsFolder takes the home folder from HomeFolder, reads user-dirs.dirs from the config
 * folder, and lets ParseUserDirsEntry pick and expand XDG_DOCUMENTS_DIR. Only when that gives
 * nothing does it fall back to an existing home/Documents folder. GetDocumentsFolder adds the
 * trailing slash. No state is kept, so every call reads the environment and the file afresh.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vosk {
namespace {

// Spaces, tabs and carriage returns go from both ends, so a file with CRLF line ends parses the
// same; an all-blank line gives an empty string.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a symbolic link to a folder counts as a folder.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives empty text, which the parser treats as having no entry.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shell-style quoting of the file: a double-quoted value with backslash escapes, or a bare
// word.
std::string Unquote(const std::string& raw) {
    // An unterminated quote keeps everything after it, and a backslash takes the next character as
    // is: "a\"b" yields a"b.
    if (raw.empty() || raw.front() != '"') return raw;
    std::string out;
    for (size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < raw.size()) {
            out += raw[++i];
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return WithoutTrailingSlashes(home);
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir) {
        return WithoutTrailingSlashes(result->pw_dir);
    }
    return {};
}

std::string ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                               const std::string& home) {
    std::istringstream lines(fileText);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
        found = Unquote(Trim(line.substr(eq + 1)));  // the last assignment wins, as in a shell
    }
    std::string path;
    // Example: "$HOME/Docs" with home "/home/u" gives "/home/u/Docs"; "$HOMEX" is refused because
    // the character after the five letters is not a slash.
    if (found.rfind("$HOME", 0) == 0 && (found.size() == 5 || found[5] == '/')) {
        if (home.empty()) return {};
        path = home + found.substr(5);
    } else if (!found.empty() && found[0] == '/') {
        path = found;
    } else {
        return {};
    }
    path = WithoutTrailingSlashes(path);
    // Both sides lose their trailing slashes first, so "$HOME" and "$HOME/" both count as the home
    // folder itself.
    if (path == WithoutTrailingSlashes(home)) return {};
    return path;
}

std::string FindDocumentsFolder() {
    const std::string home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored in favour of home/.config.
    if (configHome && configHome[0] == '/') {
        config = configHome;
    } else if (!home.empty()) {
        config = home + "/.config";
    }
    if (!config.empty()) {
        const std::string text = ReadTextFile(WithoutTrailingSlashes(config) + "/user-dirs.dirs");
        std::string documents = ParseUserDirsEntry(text, "XDG_DOCUMENTS_DIR", home);
        if (!documents.empty()) return documents;
    }
    if (!home.empty() && IsFolder(home + "/Documents")) return home + "/Documents";
    return {};
}

bool GetDocumentsFolder(std::string& out) {
    out = FindDocumentsFolder();
    if (out.empty()) return false;
    if (out.back() != '/') out += '/';
    return true;
}

}  // namespace vosk
