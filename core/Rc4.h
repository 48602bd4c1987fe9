#pragma once
// RC4 as published. Enciphering and deciphering are the same operation; the state carries over
// between calls, so a stream can be processed in pieces.
#include <string>

#include "core/Types.h"

namespace vosk {

struct Rc4State {
    u32 i = 0;
    u32 j = 0;
    u8 S[256] = {};
};

// A length below 1 means `key` is a NUL-terminated string.
void Rc4Init(Rc4State* state, const u8* key, i32 length);
void Rc4Crypt(Rc4State* state, u8* data, u32 count);
// Fills `out` with `count` bytes of key stream (the cipher applied to zeros).
void Rc4KeyStream(Rc4State* state, u8* out, u32 count);

// The text a per-entry RC4 key is made from: the entry name, the size as eight upper-case
// hexadecimal digits and one of the data keys, separated by blanks.
std::string MakeEntryKeyText(const std::string& entryName, u32 size, const std::string& dataKey);

// XORs `count` bytes of `data` with `keyStream`, starting at key-stream byte `streamOffset` and
// wrapping every `streamLength` bytes.
void XorWithKeyStream(u8* data, u32 count, const u8* keyStream, u32 streamLength, u64 streamOffset);

}  // namespace vosk
