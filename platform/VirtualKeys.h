#pragma once
// Key codes as the engine's input handlers were written against them: the virtual-key numbers of
// the desktop the game came from. The platform layer turns the keys of the keyboard into these.
#include "core/Types.h"

namespace vosk {

enum VirtualKey : int {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,  // Alt
    kVkPause = 0x13,
    kVkCapital = 0x14,
    kVkAccept = 0x1E,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkSnapshot = 0x2C,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVk0 = 0x30,  // '0' to '9' are 0x30 to 0x39
    kVkA = 0x41,  // 'A' to 'Z' are 0x41 to 0x5A
    kVkApps = 0x5D,
    kVkNumpad0 = 0x60,  // to 0x69
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,  // F1 to F12 are 0x70 to 0x7B
    kVkF4 = 0x73,
    kVkF9 = 0x78,
    kVkF12 = 0x7B,
    kVkAttn = 0xF6,
};

// Modifier keys held, as the messages carry them.
enum KeyModifiers : u32 {
    kModShift = 0x1,
    kModControl = 0x2,
    kModAlt = 0x4,
};

}  // namespace vosk
