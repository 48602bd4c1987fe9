/*
 * Implements the RC4 key schedule and key stream, and helpers that build per-entry key text and
 * XOR data with a key stream made beforehand. Rc4Init must run on a state before Rc4Crypt or
 * Rc4KeyStream uses it. The state keeps i and j between calls, so one stream can be processed in
 * pieces.
 */
#include "core/Rc4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vosk {

void Rc4Init(Rc4State* state, const u8* key, i32 length) {
    if (length < 1) length = static_cast<i32>(std::strlen(reinterpret_cast<const char*>(key)));
    state->i = 0;
    state->j = 0;
    for (int n = 0; n < 256; ++n) state->S[n] = static_cast<u8>(n);
    if (length < 1) return;  // an empty key leaves the identity permutation
    u32 j2 = 0;
    i32 k = 0;
    for (int n = 0; n < 256; ++n) {
        j2 = (j2 + state->S[n] + key[k]) & 255;
        std::swap(state->S[n], state->S[j2]);
        if (++k >= length) k = 0;
    }
}

void Rc4Crypt(Rc4State* state, u8* data, u32 count) {
    u32 i = state->i, j = state->j;
    u8* S = state->S;
    for (u32 n = 0; n < count; ++n) {
        i = (i + 1) & 255;
        j = (j + S[i]) & 255;
        std::swap(S[i], S[j]);
        data[n] ^= S[(S[i] + S[j]) & 255];
    }
    state->i = i;
    state->j = j;
}

void Rc4KeyStream(Rc4State* state, u8* out, u32 count) {
    std::memset(out, 0, count);
    Rc4Crypt(state, out, count);
}

std::string MakeEntryKeyText(const std::string& entryName, u32 size, const std::string& dataKey) {
    char hex[9];
    // A size of 0x1F4 is written as "000001F4"; the ninth byte of the buffer holds the terminator.
    std::snprintf(hex, sizeof hex, "%08X", size);
    return entryName + " " + hex + " " + dataKey;
}

void XorWithKeyStream(u8* data, u32 count, const u8* keyStream, u32 streamLength,
                      u64 streamOffset) {
    // With streamLength 256 and offset 300, the first byte uses key-stream byte 44. The first run
    // covers 212 bytes, and each later run starts again at 0.
    u32 at = static_cast<u32>(streamOffset % streamLength);
    while (count) {
        const u32 run = std::min(count, streamLength - at);
        // a plain loop the compiler vectorises
        for (u32 n = 0; n < run; ++n) data[n] ^= keyStream[at + n];
        data += run;
        count -= run;
        at = 0;
    }
}

}  // namespace vosk
