#include "platform/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace vosk {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

}  // namespace

std::vector<InstalledFontFace> ListInstalledFontFaces() {
    std::vector<InstalledFontFace> faces;
    if (!FcInit()) return faces;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_OUTLINE, nullptr));
    if (!pattern || !objects) return faces;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return faces;

    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        FcBool outline = FcFalse;
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        InstalledFontFace face;
        face.family = reinterpret_cast<const char*>(family);
        face.outline = outline != FcFalse;
        face.proportional = spacing == FC_PROPORTIONAL;
        faces.push_back(std::move(face));
    }
    auto key = [](const InstalledFontFace& f) {
        return std::tie(f.family, f.outline, f.proportional);
    };
    std::sort(faces.begin(), faces.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                faces.end());
    return faces;
}

}  // namespace vosk
