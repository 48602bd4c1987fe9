#pragma once
// The filter list a picture name carries in front of it, "[gamma=1.5][mono]name.png": one
// keyword string per bracket group, applied once to the loaded pixels (see ImageFilters.h).
#include <string>
#include <vector>

namespace vosk {

// prefix = the name up to and including its last "]" when the name starts with "[" and holds a
// "]"; rest = the text after it. Otherwise prefix is empty and rest is the whole name.
void SplitFilterPrefix(const std::string& name, std::string* prefix, std::string* rest);

class ImageFXParam {
public:
    ImageFXParam() = default;
    virtual ~ImageFXParam() = default;
    ImageFXParam(const ImageFXParam&) = default;
    ImageFXParam& operator=(const ImageFXParam&) = default;

    // Appends one keyword per non-empty bracket group of the name's prefix; keeps the list.
    void Parse(const std::string& name);
    void Clear();

    bool HasVFlip() const { return Has("vflip"); }
    bool HasHFlip() const { return Has("hflip"); }

    bool IsApplied() const { return applied_; }
    void SetApplied(bool applied) { applied_ = applied; }
    const std::vector<std::string>& Keywords() const { return keywords_; }

private:
    bool Has(const char* keyword) const;

    bool applied_ = false;
    std::vector<std::string> keywords_;
};

}  // namespace vosk
