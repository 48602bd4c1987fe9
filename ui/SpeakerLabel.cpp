/*
 * Turns a script speaker string into the shown name and lip-sync key. The leading mark picks the
 * style, full-width spaces are widened first, and the key drops every ASCII space.
 */
#include "ui/SpeakerLabel.h"

#include <algorithm>

namespace vosk {
namespace {

constexpr char kUnknownSpeaker[] = "? ? ?";

// Full-width spaces, taken at even byte offsets as the two-byte characters they are there.
std::string WidenSpaces(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // The two-byte check is made only at even offsets, so a matching pair that starts at an
        // odd offset is copied byte by byte.
        if (i % 2 == 0 && i + 1 < name.size() && static_cast<u8>(name[i]) == 0x81 &&
            static_cast<u8>(name[i + 1]) == 0x40) {
            out += "  ";
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

SpeakerLabel ReadSpeakerLabel(const std::string& speaker) {
    SpeakerLabel label;
    if (speaker.empty()) return label;
    std::string name = speaker;
    // "@Ann" gives kUnknown with the key "Ann". "#Ann" gives kNoName, which leaves shown empty.
    if (name[0] == '@' || name[0] == '#') {
        label.style = name[0] == '@' ? SpeakerLabel::kUnknown : SpeakerLabel::kNoName;
        name.erase(0, 1);
    }
    name = WidenSpaces(name);
    label.key = name;
    label.key.erase(std::remove(label.key.begin(), label.key.end(), ' '), label.key.end());
    switch (label.style) {
        case SpeakerLabel::kUnknown:
            label.shown = kUnknownSpeaker;
            break;
        case SpeakerLabel::kNoName:
            break;
        default: {
            // "a=b=Clerk" shows "Clerk", but the key keeps the whole "a=b=Clerk".
            const size_t mark = name.rfind('=');
            label.shown = mark == std::string::npos ? name : name.substr(mark + 1);
            break;
        }
    }
    return label;
}

std::string FrameSpeakerName(const std::string& shown) {
    return "\xAB " + shown + " \xBB";
}

}  // namespace vosk
