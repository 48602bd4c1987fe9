#pragma once
// Blowfish, 16 rounds, electronic codebook over whole 8-byte blocks. Each block is two 32-bit
// words read little-endian (left half first). Keys are 1 to 56 bytes.
#include <memory>

#include "core/MemBlock.h"

namespace vosk {

class BlowfishEncryptionKey {
  public:
    virtual ~BlowfishEncryptionKey() = default;

    // Ignored when `bytes` is null or `length` < 1; the bytes are wiped when released.
    virtual void SetKey(const u8* bytes, i32 length);
    virtual i32 GetLength() const { return length_; }
    // The byte the key schedule uses at `index`; 0 outside the key.
    virtual u8 GetBytes(i32 index) const;
    virtual const MemBlock* GetBlock() const { return block_.get(); }

  private:
    i32 length_ = 0;
    std::unique_ptr<MemBlock> block_;
};

inline constexpr i32 kBlowfishMaxKeyLength = 56;

// False for a key of 57 bytes or more, a null buffer, or a size that is not a multiple of 8.
bool BlowfishDecryptInPlace(const BlowfishEncryptionKey* key, MemBlock* data);
bool BlowfishDecryptInPlace(const BlowfishEncryptionKey& key, u8* data, u32 size);
// A new kind 1 block holding the data enciphered, the last partial block padded with zeros;
// null when the data is null or the key too long.
std::unique_ptr<MemBlock> BlowfishEncryptToBlock(const MemBlock* data,
                                                 const BlowfishEncryptionKey* key);
std::unique_ptr<MemBlock> BlowfishEncryptBuffer(const MemBlock* data, const u8* keyBytes,
                                                i32 keyLength);
bool BlowfishDecryptBuffer(MemBlock* data, const u8* keyBytes, i32 keyLength);

}  // namespace vosk
