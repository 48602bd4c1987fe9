/*
 * Lists installed font faces through fontconfig and checks whether one font file has a given
 * coverage. Both paths test the same two things: a Latin character set built by LatinCharacters
 * and an optional language. The listing puts them into a pattern so that fontconfig does the
 * filtering. The file check instead reads the file's own pattern and tests character subset and
 * language membership itself. Each fontconfig object created here is held by a unique_ptr whose
 * deleter calls its destroy function, so every early return frees what was made.
 */
#include "platform/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "platform/FontLocator.h"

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
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};

// Printable ASCII and the Latin-1 letters (the multiplication and division signs are not
// letters and some text faces lack them).
std::unique_ptr<FcCharSet, CharSetDeleter> LatinCharacters() {
    // FcCharSetCreate can fail; the empty pointer is then returned, and both callers treat null as
    // a failure.
    std::unique_ptr<FcCharSet, CharSetDeleter> set(FcCharSetCreate());
    if (!set) return set;
    // The range starts after the space (0x20), so the space itself is never required.
    for (FcChar32 c = 0x21; c <= 0x7E; ++c) FcCharSetAddChar(set.get(), c);
    // Of the 64 code points 0xC0 to 0xFF, skipping 0xD7 and 0xF7 leaves 62 letters.
    for (FcChar32 c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) FcCharSetAddChar(set.get(), c);
    return set;
}

// A listing pattern matches the faces whose character set holds the pattern's and whose
// languages hold the pattern's language.
bool AddCoverage(FcPattern* pattern, const FontCoverage& coverage) {
    // Any failed addition makes the caller return an empty listing rather than one with looser
    // filtering.
    if (coverage.latin) {
        const auto latin = LatinCharacters();
        if (!latin || !FcPatternAddCharSet(pattern, FC_CHARSET, latin.get())) return false;
    }
    if (!coverage.language.empty()) {
        const auto* language = reinterpret_cast<const FcChar8*>(coverage.language.c_str());
        if (!FcPatternAddString(pattern, FC_LANG, language)) return false;
    }
    return true;
}

}  // namespace

std::vector<InstalledFontFace> ListInstalledFontFaces(const FontCoverage& coverage) {
    std::vector<InstalledFontFace> faces;
    // FcInit is called on every listing; when it fails, the result is an empty list.
    if (!FcInit()) return faces;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_OUTLINE, nullptr));
    if (!pattern || !objects || !AddCoverage(pattern.get(), coverage)) return faces;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return faces;

    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        // A face without a family name is skipped.
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        FcBool outline = FcFalse;
        // These results go unchecked: a face lacking FC_OUTLINE stays non-outline, and one lacking
        // FC_SPACING keeps FC_PROPORTIONAL and counts as proportional.
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        InstalledFontFace face;
        face.family = reinterpret_cast<const char*>(family);
        face.outline = outline != FcFalse;
        face.proportional = spacing == FC_PROPORTIONAL;
        faces.push_back(std::move(face));
    }
    // Sorting by (family, outline, proportional) puts equal entries next to each other, so
    // std::unique leaves one per triple. For example, the regular and bold outline faces of family
    // "A" collapse into one entry.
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

bool FontFileCovers(const FontFile& file, const FontCoverage& coverage) {
    if (!FcInit()) return false;
    // Reads the face at file.index straight from the file into a fresh pattern; null when the file
    // cannot be parsed.
    std::unique_ptr<FcPattern, PatternDeleter> face(FcFreeTypeQuery(
        reinterpret_cast<const FcChar8*>(file.path.c_str()), file.index, nullptr, nullptr));
    if (!face) return false;
    if (coverage.latin) {
        // The character set belongs to the face pattern and is not freed here.
        FcCharSet* characters = nullptr;
        const auto latin = LatinCharacters();
        // A face without a character set counts as lacking the Latin characters.
        if (!latin || FcPatternGetCharSet(face.get(), FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetIsSubset(latin.get(), characters))
            return false;
    }
    if (!coverage.language.empty()) {
        FcLangSet* languages = nullptr;
        if (FcPatternGetLangSet(face.get(), FC_LANG, 0, &languages) != FcResultMatch) return false;
        const auto* language = reinterpret_cast<const FcChar8*>(coverage.language.c_str());
        // Only FcLangDifferentLang rejects, so a face covering the same language for another
        // territory still passes.
        if (FcLangSetHasLang(languages, language) == FcLangDifferentLang) return false;
    }
    return true;
}

}  // namespace vosk
