/*
 * Turns a key-down or system key-down message into a command. Entries are scanned in order and the
 * first match wins.
 */
#include "platform/AcceleratorTable.h"

#include "platform/VirtualKeys.h"

namespace vosk {

std::optional<u32> AcceleratorTable::Translate(const WindowMessage& message) const {
    const bool system = message.message == kWmSysKeyDown;
    if (!system && message.message != kWmKeyDown) return std::nullopt;
    const int vk = static_cast<int>(message.wParam);
    // Only the Shift, Control and Alt bits are compared, so other modifier bits never block a
    // match.
    const u32 held = message.modifiers & (kModShift | kModControl | kModAlt);
    for (const Accelerator& a : entries_) {
        if (a.vk != vk || a.modifiers != held) continue;
        // An entry with Alt matches only the system key-down message, and one without Alt matches
        // only the plain key-down.
        if (((a.modifiers & kModAlt) != 0) != system) continue;
        return a.command;
    }
    return std::nullopt;
}

}  // namespace vosk
