#pragma once
// The face names of the installed outline font families, as cp932 names, for the choice of the
// message font.
#include <string>
#include <vector>

#include "platform/FontFaces.h"

namespace vosk {

class FontFamilyList {
  public:
    // What the game's text needs of a face: its message text is single-byte Latin (a cp932 game
    // would ask for Japanese as well).
    static FontCoverage GameTextCoverage() { return FontCoverage{true, ""}; }

    // Lists the installed families that can draw the game's text: proportional outline families
    // only, in name order, names beginning with "@" and names that cp932 cannot write left out.
    void Build();
    // The same over a given list of faces.
    void BuildFrom(const std::vector<InstalledFontFace>& faces);

    int Count() const { return static_cast<int>(names_.size()); }
    // The name at `index`, an empty text outside the list.
    const std::string& GetName(int index) const;
    void Clear() { names_.clear(); }

    bool ProportionalOnly() const { return proportionalOnly_; }
    const std::vector<std::string>& Names() const { return names_; }

  private:
    bool proportionalOnly_ = true;
    std::vector<std::string> names_;
};

// The index of the first name equal to `name` byte for byte, or -1.
int FindFont(const FontFamilyList& list, const std::string& name);

// The face (cp932) the message text is to be drawn with when the settings name `face`: the face
// itself, unless it is installed but cannot draw the game's text (a symbol face chosen before
// the list left those out), which gives the default face.
std::string FaceForGameText(const std::string& face);
// The family (cp932) the message text is drawn with when the settings name `face` (cp932): the
// face FaceForGameText gives when installed, else the one fontconfig stands in with; "" when
// there is none.
std::string FontFaceInUse(const std::string& face);

}  // namespace vosk
