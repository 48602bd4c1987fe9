/*
 * Helpers for entry names and failure text, and the base reader's failure record, which
 * entry-opening code fills through Fail.
 */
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

std::string DescribeFailure(const EntryFailure& failure) {
    if (failure.cause.empty()) return {};
    if (failure.file.empty()) return ": " + failure.cause;
    return " in \"" + failure.file + "\": " + failure.cause;
}

bool FileReader::Fail(std::string file, std::string cause) {
    // The braced value leaves absent false, so the overloads that mark absence set it afterwards.
    failure_ = {std::move(file), std::move(cause)};
    return false;
}

std::string FoldArchiveName(const std::string& name) {
    return ToLowerSjisDroppingHalfCharacter(name);
}

}  // namespace vosk
