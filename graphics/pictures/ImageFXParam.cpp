#include "graphics/pictures/ImageFXParam.h"

#include <algorithm>

#include "core/FileReader.h"

namespace vosk {

// The archive readers cut the same prefix off before they look a name up.
void SplitFilterPrefix(const std::string& name, std::string* prefix, std::string* rest) {
    const size_t length = FilterPrefixLength(name);
    std::string head = name.substr(0, length);
    std::string tail = name.substr(length);
    if (prefix) *prefix = std::move(head);
    if (rest) *rest = std::move(tail);
}

void ImageFXParam::Parse(const std::string& name) {
    if (name.empty()) return;
    std::string prefix;
    SplitFilterPrefix(name, &prefix, nullptr);
    // The prefix always starts with "[" here, and again after every cut below.
    auto close = prefix.find(']');
    while (close != std::string::npos) {
        if (close > 1) keywords_.push_back(prefix.substr(1, close - 1));
        prefix.erase(0, close + 1);
        const auto open = prefix.find('[');
        if (open == std::string::npos) break;
        prefix.erase(0, open);
        close = prefix.find(']');
    }
}

void ImageFXParam::Clear() {
    applied_ = false;
    keywords_.clear();
}

bool ImageFXParam::Has(const char* keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace vosk
