#pragma once
// Running a command-line tool from a test, and reading an open entry whole.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/FileReader.h"

namespace vosk::test {

// The tool's exit code (its error output is dropped), or -1 when it did not exit normally.
inline int RunTool(const std::string& program, const std::string& arguments) {
    const std::string command = program + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The open entry's bytes, as many as the reader delivers up to its size.
inline std::vector<u8> ReadWholeEntry(FileReader& reader) {
    std::vector<u8> out(reader.GetSize());
    u32 at = 0;
    i32 n;
    while (at < out.size() &&
           (n = reader.Read(out.data() + at, static_cast<u32>(out.size() - at))) > 0) {
        at += static_cast<u32>(n);
    }
    out.resize(at);
    return out;
}

}  // namespace vosk::test
