/*
 * Makes a uniquely named folder under the system's temporary folder through mkdtemp and deletes it
 * with all its contents when the object is destroyed. Files are named relative to that folder:
 * Write creates any missing subfolders first, and Read returns a file's bytes whole.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vosk-test-XXXXXX").string();
        // mkdtemp replaces the six X's inside the buffer itself, so on success pattern already
        // holds the new path. On failure path_ stays empty and the destructor removes nothing.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code form of remove_all keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted so that two objects can never both remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::vector<u8>& bytes) const {
        const std::filesystem::path p = path_ + "/" + name;
        // Creating the parent folders lets a name such as "sub/file" be written in one call.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const {
        Write(name, std::vector<u8>(text.begin(), text.end()));
    }
    std::vector<u8> Read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

}  // namespace vosk::test
