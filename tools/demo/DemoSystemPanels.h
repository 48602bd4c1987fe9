#pragma once
// The system panels' pictures and test sounds of the demo game: the save/load pages (both
// editions' looks), the selection frame, the empty-slot picture, the page buttons and page
// indicators, and the configuration panel with its knob, marks and the three test sounds.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

// The configuration panel's eight voice switches, in the order of the engine's switch keys, each
// with the demo's speaker it stands for and where the panel writes that name. The engine silences
// a voice by the key its file name begins with (three letters and "-"), so a speaker's voice
// files begin with that speaker's key; "etc" holds every voice whose name begins otherwise.
struct VoiceSwitch {
    const char* key;
    const char* speaker;
    i32 x, y;
};
inline constexpr std::array<VoiceSwitch, 8> kVoiceSwitches = {{
    {"tav", "MIRA", 703, 382},
    {"kes", "OSK", 824, 382},
    {"yrs", "PIM", 703, 419},
    {"mor", "TOVE", 824, 419},
    {"que", "TAVEL", 703, 456},
    {"suv", "YRSA", 824, 456},
    {"har", "SUVI", 703, 493},
    {"etc", "OTHERS", 824, 493},
}};
// Mira's hummed voice, under her switch's key.
inline constexpr char kMiraVoice[] = "tav-0001.ogg";

void AddSystemPanels(std::map<std::string, std::vector<u8>>& sys);

}  // namespace vosk::demo
