#pragma once
// What the fuzz targets share: a scratch folder for the inputs that are read as files, the
// fuzzer's bytes split into a mode byte and a body, and a check that ends the run loudly (the
// fuzzer keeps the input that broke it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "support/TempDir.h"

namespace vosk::fuzz {

// One folder for the whole run, removed at a normal exit.
inline const test::TempDir& Scratch() {
    static const test::TempDir dir;
    return dir;
}

// Writes the bytes as a file of the scratch folder; its path.
inline std::string WriteScratchFile(const std::string& name, const u8* data, size_t size) {
    const std::string path = Scratch() / name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The body split at every `separator` byte, at most `count` parts (the last takes the rest).
inline std::vector<std::string> SplitParts(std::string_view body, char separator, size_t count) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const size_t at = body.find(separator);
        if (at == std::string_view::npos) break;
        parts.emplace_back(body.substr(0, at));
        body.remove_prefix(at + 1);
    }
    parts.emplace_back(body);
    return parts;
}

}  // namespace vosk::fuzz
