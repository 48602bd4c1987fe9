/*
 * Resolves a FontQuery to a font file. A family beginning with '/' is treated as a path and only
 * checked to be a regular file. Any other query becomes a fontconfig pattern, goes through
 * configuration and default substitution, and the best match's file, face index and family are
 * returned. Matched results, failures included, are cached in a function-static map keyed on all
 * six query fields, so each distinct query reaches fontconfig once. FontCoversLanguage reads a
 * file's language set directly, with no caching.
 */
#include "platform/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <tuple>

namespace vosk {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

bool IsRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file passes.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const FcChar8* Utf8(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The requested family first, the generic fallback behind it: fontconfig takes the first family
// of the list that is installed, and expands the generic name into its configured faces.
PatternPtr BuildPattern(const FontQuery& query) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return pattern;
    if (!query.family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(query.family));
    if (!query.fallbackFamily.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(query.fallbackFamily));
    // A weight of 0 or below becomes 400. FcWeightFromOpenType converts the 1 to 1000 scale into
    // fontconfig's own weight scale.
    const int weight = query.weight > 0 ? query.weight : 400;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // A non-proportional query adds no spacing at all, so monospaced faces are not required, only
    // not preferred.
    if (query.proportional) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_PROPORTIONAL);
    // Asks the match for a scalable outline face, which FontRasterizer's Open requires.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // The language weighs more than the families the generic fallback expands into, less than
    // the named family: an installed named face still wins.
    if (!query.language.empty()) FcPatternAddString(pattern.get(), FC_LANG, Utf8(query.language));
    return pattern;
}

std::optional<FontFile> MatchWithFontconfig(const FontQuery& query) {
    if (!FcInit()) return std::nullopt;
    PatternPtr pattern = BuildPattern(query);
    if (!pattern) return std::nullopt;
    // Configuration substitution has to run before default substitution and matching; if it fails,
    // nothing is returned.
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns a new pattern owned here; it is null when no face can be matched.
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontFile found;
    found.path = reinterpret_cast<const char*>(file);
    // The index result goes unchecked: a match without FC_INDEX keeps face index 0.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    FcChar8* family = nullptr;
    // The family is optional and stays empty when the match reports none.
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
        found.family = reinterpret_cast<const char*>(family);
    return found;
}

}  // namespace

std::optional<FontFile> LocateFontFile(const FontQuery& query) {
    // The path shortcut bypasses the cache and always yields face index 0 with an empty family.
    if (!query.family.empty() && query.family[0] == '/') {
        if (!IsRegularFile(query.family)) return std::nullopt;
        return FontFile{query.family, 0, std::string()};
    }
    using Key = std::tuple<std::string, int, bool, std::string, bool, std::string>;
    // The map is not locked, so it can only be used from the one thread the header allows.
    static std::map<Key, std::optional<FontFile>> remembered;
    const Key key{query.family,         query.weight,       query.italic,
                  query.fallbackFamily, query.proportional, query.language};
    const auto it = remembered.find(key);
    if (it != remembered.end()) return it->second;
    std::optional<FontFile> found = MatchWithFontconfig(query);
    // Failures are stored too, so a query that once found nothing keeps returning nothing for the
    // life of the process.
    remembered.emplace(key, found);
    return found;
}

bool FontCoversLanguage(const FontFile& file, const std::string& language) {
    if (!FcInit()) return false;
    // A file fontconfig cannot read, or one without a language set, yields false.
    PatternPtr pattern(FcFreeTypeQuery(Utf8(file.path), file.index, nullptr, nullptr));
    if (!pattern) return false;
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(pattern.get(), FC_LANG, 0, &languages) != FcResultMatch) return false;
    // FcLangDifferentTerritory also counts as covering, as in FontFileCovers.
    return FcLangSetHasLang(languages, Utf8(language)) != FcLangDifferentLang;
}

}  // namespace vosk
