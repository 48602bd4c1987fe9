/*
 * Maps indexes to the eye and mouth frame names and tests names against them.
 */
#include "stage/AnimaterNames.h"

namespace vosk {
namespace {

// The % operator keeps the dividend's sign, so -1 % 3 is -1, and adding 3 gives 2, the last name.
i32 Modulo3(i32 index) {
    const i32 r = index % 3;
    return r < 0 ? r + 3 : r;
}

// This is an exact byte compare, so any extra character fails.
bool IsOneOf(const std::string& name, const char* const (&names)[3]) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

}  // namespace

std::string EyePartName(i32 index) {
    return kEyeFrameNames[Modulo3(index)];
}

std::string MouthPartName(i32 index) {
    return kMouthFrameNames[Modulo3(index)];
}

bool IsEyePartName(const std::string& name) {
    return IsOneOf(name, kEyeFrameNames);
}

bool IsMouthPartName(const std::string& name) {
    return IsOneOf(name, kMouthFrameNames);
}

}  // namespace vosk
