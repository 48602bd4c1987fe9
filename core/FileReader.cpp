#include "core/FileReader.h"

namespace vosk {

std::string StripFilterPrefix(const std::string& name) {
    if (name.empty() || name[0] != '[') return name;
    const auto close = name.find(']');
    return close == std::string::npos ? name : name.substr(close + 1);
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
