#pragma once
// How the message panel reads a speaker as the script writes it: a leading "@" hides who speaks
// ("? ? ?"), a leading "#" shows no name at all, "a=b=Clerk" shows the part after the last "=",
// and a full-width space (cp932 0x81 0x40) becomes two ASCII spaces. The lip-sync key is the
// name without its mark and without any ASCII space.
#include <string>

#include "core/Types.h"

namespace vosk {

struct SpeakerLabel {
    enum Style : i32 { kPlain = 0, kUnknown = 1, kNoName = 2 };

    Style style = kPlain;
    // What the panel writes; empty: no name.
    std::string shown;
    // Empty for an empty speaker.
    std::string key;
};

SpeakerLabel ReadSpeakerLabel(const std::string& speaker);

// The name as the single-window mode frames it: "« name »" in cp1252.
std::string FrameSpeakerName(const std::string& shown);

}  // namespace vosk
