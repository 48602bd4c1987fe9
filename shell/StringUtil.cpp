#include "shell/StringUtil.h"

#include <strings.h>

#include <cstring>

namespace vosk {
namespace {

template <typename IsSeparator>
int SplitWith(const std::string& text, std::vector<std::string>& fields, IsSeparator isSeparator) {
    int count = 0;
    std::string field;
    for (const char c : text) {
        if (isSeparator(c)) {
            fields.push_back(std::move(field));
            field.clear();
            ++count;
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return count + 1;
}

int PadFields(std::vector<std::string>& fields, int added, int count) {
    for (int i = added; i < count; ++i) fields.emplace_back();
    return added > count ? added : count;
}

}  // namespace

int SplitByComma(const std::string& text, std::vector<std::string>& fields) {
    return SplitWith(text, fields, [](char c) { return c == ','; });
}

int SplitByBlanks(const std::string& text, std::vector<std::string>& fields) {
    return SplitWith(text, fields, [](char c) { return c == ' ' || c == '\t'; });
}

int SplitByChars(const std::string& text, std::vector<std::string>& fields,
                 const std::string& separators) {
    return SplitWith(text, fields, [&](char c) { return separators.find(c) != std::string::npos; });
}

int SplitByCommaPadded(const std::string& text, std::vector<std::string>& fields, int count) {
    return PadFields(fields, SplitByComma(text, fields), count);
}

int SplitByBlanksPadded(const std::string& text, std::vector<std::string>& fields, int count) {
    return PadFields(fields, SplitByBlanks(text, fields), count);
}

bool EndsWith(const char* text, const char* suffix, bool ignoreCase) {
    if (!text || !suffix) return false;
    if (text == suffix) return true;
    const size_t textLength = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    if (suffixLength > textLength) return false;
    const char* tail = text + (textLength - suffixLength);
    return ignoreCase ? strcasecmp(tail, suffix) == 0 : std::strcmp(tail, suffix) == 0;
}

void SplitPath(const std::string& path, std::string& folder, std::string& file) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        folder.clear();
        file = path;
        return;
    }
    folder = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
}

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
    if (done != size) return -1;

    int count = 0;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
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
