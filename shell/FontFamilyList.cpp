/*
 * Builds the list of cp932 face names offered for the message font from the installed faces. It
 * also picks the face the message text is actually drawn with, given the face the settings name.
 * The list and the face checks both judge faces by GameTextCoverage.
 */
#include "shell/FontFamilyList.h"

#include "graphics/text/GlyphFont.h"
#include "platform/FontLocator.h"
#include "platform/TextCodec.h"

namespace vosk {

void FontFamilyList::Build() {
    BuildFrom(ListInstalledFontFaces(GameTextCoverage()));
}

void FontFamilyList::BuildFrom(const std::vector<InstalledFontFace>& faces) {
    // proportionalOnly_ is set true here, so only proportional faces pass the test below.
    proportionalOnly_ = true;
    names_.clear();
    for (const auto& face : faces) {
        // "@" faces are the vertical-writing twins of other faces.
        if (!face.outline || face.family.empty() || face.family[0] == '@') continue;
        if (face.proportional != proportionalOnly_) continue;
        std::string name;
        // Names that cp932 cannot encode, or that encode to nothing, are skipped.
        if (!Utf8ToCp932(face.family, name) || name.empty()) continue;
        // Several faces of one family give one name. The first keeps its place, so the list
        // follows the order of the faces given.
        if (FindFont(*this, name) < 0) names_.push_back(std::move(name));
    }
}

const std::string& FontFamilyList::GetName(int index) const {
    // Static, so the reference returned for an index outside the list stays valid.
    static const std::string kEmpty;
    if (index < 0 || index >= Count()) return kEmpty;
    return names_[static_cast<size_t>(index)];
}

int FindFont(const FontFamilyList& list, const std::string& name) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list.GetName(i) == name) return i;
    }
    return -1;
}

namespace {

// The message text's fonts ask with the glyph cache's defaults: a proportional serif stands in
// for a face that is not installed.
std::optional<FontFile> LocateTextFace(const std::string& face) {
    FontQuery query;
    query.family = Cp932ToUtf8Lossy(face);
    query.language = FontFamilyList::GameTextCoverage().language;
    return LocateFontFile(query);
}

}  // namespace

std::string FaceForGameText(const std::string& face) {
    const std::optional<FontFile> file = LocateTextFace(face);
    // A face that cannot be located is kept as named. Only a located face that lacks the coverage
    // is replaced.
    if (!file || FontFileCovers(*file, FontFamilyList::GameTextCoverage())) return face;
    return GlyphFont::kDefaultFace;
}

std::string FontFaceInUse(const std::string& face) {
    const std::optional<FontFile> file = LocateTextFace(FaceForGameText(face));
    std::string name;
    // Empty when no file is found, when its family is empty, or when cp932 cannot write the
    // family.
    if (!file || file->family.empty() || !Utf8ToCp932(file->family, name)) return {};
    return name;
}

}  // namespace vosk
