#include "core/FileReader.h"

namespace vosk {

size_t FilterPrefixLength(const std::string& name) {
    if (name.empty() || name[0] != '[') return 0;
    // Filter groups follow each other ("[vflip][hflip]"), so only the last "]" ends the prefix.
    const auto close = name.rfind(']');
    return close == std::string::npos ? 0 : close + 1;
}

std::string StripFilterPrefix(const std::string& name) {
    return name.substr(FilterPrefixLength(name));
}

std::string FoldArchiveName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
        if (lead) {
            if (i + 1 >= name.size()) break;
            out += name[i];
            out += name[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : name[i];
        }
    }
    return out;
}

}  // namespace vosk
