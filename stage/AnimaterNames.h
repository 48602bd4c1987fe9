#pragma once
// The frame names the definition files give eye and mouth parts (cp932 text), and the small
// helpers that tell them apart.
#include <string>

#include "core/Types.h"

namespace vosk {

// 開き目, 中目, 閉じ目: open, half-open, closed eye.
inline constexpr const char* kEyeFrameNames[3] = {"\x8a\x4a\x82\xab\x96\xda", "\x92\x86\x96\xda",
                                                  "\x95\xc2\x82\xb6\x96\xda"};
// 閉じ口, 中口, 開き口: closed, half-open, open mouth.
inline constexpr const char* kMouthFrameNames[3] = {"\x95\xc2\x82\xb6\x8c\xfb", "\x92\x86\x8c\xfb",
                                                    "\x8a\x4a\x82\xab\x8c\xfb"};

// The name of an index taken modulo 3 (negative indexes count from the end).
std::string EyePartName(i32 index);
std::string MouthPartName(i32 index);
// True only for exactly one of the three names.
bool IsEyePartName(const std::string& name);
bool IsMouthPartName(const std::string& name);

// True when the name marks a child animator ("%" followed by its parent's name).
inline bool IsChildAnimaterName(const std::string& name) {
    return !name.empty() && name[0] == '%';
}

}  // namespace vosk
