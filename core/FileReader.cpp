#include "core/FileReader.h"

#include "core/TextToolkit.h"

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
    return ToLowerSjisDroppingHalfCharacter(name);
}

}  // namespace vosk
