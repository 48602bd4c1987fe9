#pragma once
// A table of key combinations that stand for menu commands: a key press that matches an entry
// (the key and exactly its modifier keys) becomes the entry's command instead of a key message.
// A combination with Alt matches the system key messages, one without Alt the plain ones.
#include <optional>
#include <vector>

#include "core/Types.h"
#include "platform/WindowMessages.h"

namespace vosk {

struct Accelerator {
    int vk = 0;
    u32 modifiers = 0;  // platform/VirtualKeys.h KeyModifiers
    u32 command = 0;
};

class AcceleratorTable {
  public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}

    // The command the message stands for, when it is a key press that matches an entry.
    std::optional<u32> Translate(const WindowMessage& message) const;
    const std::vector<Accelerator>& Entries() const { return entries_; }

  private:
    std::vector<Accelerator> entries_;
};

}  // namespace vosk
