#pragma once
// The bytes of a stored entry as the archives hold them for the RC4-wrapped readers: RC4 under
// the key text made from the entry's name, its size and a data key (enciphering and deciphering
// are the same operation).
#include <string>
#include <vector>

#include "core/Rc4.h"
#include "core/Types.h"

namespace vosk::test {

inline std::vector<u8> EncipherEntry(std::vector<u8> data, const std::string& name,
                                     const std::string& dataKey) {
    const std::string keyText = MakeEntryKeyText(name, static_cast<u32>(data.size()), dataKey);
    Rc4State state;
    Rc4Init(&state, reinterpret_cast<const u8*>(keyText.data()), static_cast<i32>(keyText.size()));
    Rc4Crypt(&state, data.data(), static_cast<u32>(data.size()));
    return data;
}

}  // namespace vosk::test
