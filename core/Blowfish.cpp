/*
 * Runs Blowfish over whole 8-byte blocks with a key schedule built afresh for each call. A key
 * object holds the raw key bytes in a block that is wiped when freed. The free functions check the
 * key length and buffer size, expand the key into a BlowfishSchedule, then pass every block
 * through it. Decryption works in place; encryption copies into a new block rounded up to a
 * multiple of 8.
 */
#include "core/Blowfish.h"

#include <cstring>

#include "core/BlowfishTables.h"

namespace vosk {
namespace {

// The expanded key; rebuilt for every call so nothing is shared between threads.
class BlowfishSchedule {
  public:
    // XORs the P-array with key bytes taken four at a time, first byte highest, cycling the key: a
    // 3-byte key gives words from bytes 0,1,2,0 then 1,2,0,1. It then enciphers a running block
    // that starts at zero and writes each result over the next two P entries, then over every
    // S-box entry. That is 521 encipherments, so each later entry depends on those already
    // replaced.
    explicit BlowfishSchedule(const BlowfishEncryptionKey& key) {
        std::memcpy(p_, blowfish_tables::kInitialP, sizeof p_);
        std::memcpy(s_, blowfish_tables::kInitialS, sizeof s_);
        const i32 length = key.GetLength();
        i32 k = 0;
        for (u32& entry : p_) {
            u32 word = 0;
            for (int b = 0; b < 4; ++b) {
                word = (word << 8) | key.GetBytes(k);
                if (++k >= length) k = 0;
            }
            entry ^= word;
        }
        u32 left = 0, right = 0;
        for (int i = 0; i < 18; i += 2) {
            Encipher(left, right);
            p_[i] = left;
            p_[i + 1] = right;
        }
        for (auto& box : s_) {
            for (int i = 0; i < 256; i += 2) {
                Encipher(left, right);
                box[i] = left;
                box[i + 1] = right;
            }
        }
    }

    void Encipher(u32& left, u32& right) const {
        u32 l = left, r = right;
        for (int i = 0; i < 16; i += 2) {
            l ^= p_[i];
            r ^= F(l);
            r ^= p_[i + 1];
            l ^= F(r);
        }
        l ^= p_[16];
        r ^= p_[17];
        left = r;
        right = l;
    }

    void Decipher(u32& left, u32& right) const {
        u32 l = left, r = right;
        // The same rounds with P taken in reverse, 17 down to 2, then 1 and 0, which undoes
        // Encipher.
        for (int i = 17; i > 1; i -= 2) {
            l ^= p_[i];
            r ^= F(l);
            r ^= p_[i - 1];
            l ^= F(r);
        }
        l ^= p_[1];
        r ^= p_[0];
        left = r;
        right = l;
    }

    template <bool kEncipher>
    void ProcessBlocks(u8* data, u32 blocks) const {
        for (u32 b = 0; b < blocks; ++b, data += 8) {
            u32 l = LoadLe(data), r = LoadLe(data + 4);
            if constexpr (kEncipher) {
                Encipher(l, r);
            } else {
                Decipher(l, r);
            }
            StoreLe(data, l);
            StoreLe(data + 4, r);
        }
    }

  private:
    // Each byte of x, highest first, indexes its own S-box; the sums wrap modulo 2^32.
    u32 F(u32 x) const {
        return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) +
               s_[3][x & 0xFF];
    }
    // p[3] is widened first, since a promoted int shifted by 24 could reach the sign bit.
    static u32 LoadLe(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24); }
    static void StoreLe(u8* p, u32 v) {
        p[0] = u8(v);
        p[1] = u8(v >> 8);
        p[2] = u8(v >> 16);
        p[3] = u8(v >> 24);
    }

    u32 p_[18];
    u32 s_[4][256];
};

}  // namespace

void BlowfishEncryptionKey::SetKey(const u8* bytes, i32 length) {
    // A rejected call keeps the previous key. Lengths above 56 are accepted here, but the cipher
    // functions refuse them.
    if (!bytes || length < 1) return;
    length_ = length;
    block_ = std::make_unique<MemBlock>(static_cast<u32>(length), kMemNew);
    block_->SetZeroOnFree();
    if (block_->pointer) std::memcpy(block_->pointer, bytes, static_cast<size_t>(length));
}

u8 BlowfishEncryptionKey::GetBytes(i32 index) const {
    if (!block_ || !block_->pointer || index < 0 || index >= length_) return 0;
    return block_->pointer[index];
}

bool BlowfishDecryptInPlace(const BlowfishEncryptionKey& key, u8* data, u32 size) {
    // These checks run before the empty case, so a too-long key fails even with no data, while
    // size 0 succeeds with a null pointer. A size of 20 fails; 24 is three blocks.
    if (key.GetLength() > kBlowfishMaxKeyLength || (size % 8) != 0) return false;
    if (size == 0) return true;
    if (!data) return false;
    BlowfishSchedule(key).ProcessBlocks<false>(data, size / 8);
    return true;
}

bool BlowfishDecryptInPlace(const BlowfishEncryptionKey* key, MemBlock* data) {
    if (!key || !data) return false;
    return BlowfishDecryptInPlace(*key, data->pointer, data->size);
}

std::unique_ptr<MemBlock> BlowfishEncryptToBlock(const MemBlock* data,
                                                 const BlowfishEncryptionKey* key) {
    if (!data || !key || key->GetLength() > kBlowfishMaxKeyLength) return nullptr;
    // Rounds up to a multiple of 8: 13 gives 16 and 16 stays 16. A size of 0 gives an empty block,
    // not null.
    const u32 padded = (data->size + 7) & ~7u;
    auto out = std::make_unique<MemBlock>();
    if (padded == 0) return out;
    if (!AllocMemBlock(padded, *out, kMemHeap1)) return nullptr;
    std::memcpy(out->pointer, data->pointer, data->size);  // the tail stays zero
    BlowfishSchedule(*key).ProcessBlocks<true>(out->pointer, padded / 8);
    return out;
}

std::unique_ptr<MemBlock> BlowfishEncryptBuffer(const MemBlock* data, const u8* keyBytes,
                                                i32 keyLength) {
    // The temporary key's bytes are wiped when it leaves scope.
    BlowfishEncryptionKey key;
    key.SetKey(keyBytes, keyLength);
    return BlowfishEncryptToBlock(data, &key);
}

bool BlowfishDecryptBuffer(MemBlock* data, const u8* keyBytes, i32 keyLength) {
    BlowfishEncryptionKey key;
    key.SetKey(keyBytes, keyLength);
    return BlowfishDecryptInPlace(&key, data);
}

}  // namespace vosk
