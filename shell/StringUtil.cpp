/*
 * Reads an archive entry whole into memory, then splits it into lines appended to the caller's
 * vector, which is never cleared first.
 */
#include "shell/StringUtil.h"

namespace vosk {

int ReadArchiveLines(FileReader& reader, const std::string& entry,
                     std::vector<std::string>& lines) {
    if (!reader.OpenEntry(entry)) return -1;
    const u32 size = reader.GetSize();
    std::string bytes(size, '\0');
    u32 done = 0;
    while (done < size) {
        const i32 n = reader.Read(bytes.data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<u32>(n);
    }
    (void)reader.CloseEntry();
    // A short read appends nothing.
    if (done != size) return -1;

    int count = 0;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // A lone CR or LF still ends a line, so blank lines inside the text are kept: "a", LF, LF,
        // "b" gives a, an empty line and b.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
        ++count;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
        ++count;
    }
    return count;
}

}  // namespace vosk
