#include "graphics/pictures/ImageFXParam.h"

#include <algorithm>

namespace vosk {

void SplitFilterPrefix(const std::string& name, std::string* prefix, std::string* rest) {
    const auto close = name.rfind(']');
    if (name.empty() || name[0] != '[' || close == std::string::npos) {
        if (prefix) prefix->clear();
        if (rest) *rest = name;
        return;
    }
    std::string head = name.substr(0, close + 1);
    std::string tail = name.substr(close + 1);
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
