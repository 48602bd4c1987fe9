/*
 * Checks the Blowfish buffer routines against published vectors, covering their zero padding of a
 * last partial block, their refusal of bad sizes and keys, and the key object's handling of empty
 * input. Also checks RC4 against published output, shows that splitting a buffer across calls
 * gives the same stream, and checks the text built for entry keys. Vectors written as hex become
 * bytes through FromHex. For Blowfish they are word-swapped into the little-endian block layout
 * and wrapped in a MemBlock before use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Blowfish.h"
#include "core/Rc4.h"

namespace vosk {
namespace {

std::vector<u8> FromHex(const std::string& hex) {
    std::vector<u8> out;
    // Two digits make one byte, and a trailing odd digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<u8>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The published vectors write each 32-bit half big-endian; blocks here are little-endian words.
void SwapWords(std::vector<u8>& b) {
    // Reverses each 4-byte group, so 01 02 03 04 becomes 04 03 02 01. Bytes past the last whole
    // group stay as they are.
    for (size_t i = 0; i + 3 < b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
}

MemBlock BlockOf(const std::vector<u8>& bytes) {
    MemBlock block;
    // An empty vector leaves the block unallocated, so nothing is copied from a null pointer.
    if (!bytes.empty()) {
        AllocMemBlock(static_cast<u32>(bytes.size()), block, kMemHeap1);
        std::memcpy(block.pointer, bytes.data(), bytes.size());
    }
    return block;
}

std::vector<u8> BytesOf(const MemBlock& b) {
    return std::vector<u8>(b.pointer, b.pointer + b.size);
}

struct BlowfishVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

class BlowfishVectors : public ::testing::TestWithParam<BlowfishVector> {};

TEST_P(BlowfishVectors, EnciphersAndDeciphersPublishedBlocks) {
    const auto& v = GetParam();
    const auto key = FromHex(v.key);
    auto plain = FromHex(v.plain);
    auto expected = FromHex(v.cipher);
    SwapWords(plain);
    SwapWords(expected);

    MemBlock input = BlockOf(plain);
    // Encryption returns a separate block; decryption then works in place on that returned block.
    auto sealed = BlowfishEncryptBuffer(&input, key.data(), static_cast<i32>(key.size()));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(BytesOf(*sealed), expected);

    ASSERT_TRUE(BlowfishDecryptBuffer(sealed.get(), key.data(), static_cast<i32>(key.size())));
    EXPECT_EQ(BytesOf(*sealed), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Published, BlowfishVectors,
    ::testing::Values(BlowfishVector{"0000000000000000", "0000000000000000", "4EF997456198DD78"},
                      BlowfishVector{"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
                      BlowfishVector{"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
                      BlowfishVector{"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
                      BlowfishVector{"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
                      BlowfishVector{"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"}));

TEST(Blowfish, PadsTheLastPartialBlockWithZeros) {
    const std::vector<u8> key = {1, 2, 3, 4, 5};
    // 12 bytes is one and a half blocks, so the sealed output must grow to 16.
    std::vector<u8> data(12);
    for (int i = 0; i < 12; ++i) data[i] = static_cast<u8>(0xA0 + i);
    MemBlock input = BlockOf(data);
    auto sealed = BlowfishEncryptBuffer(&input, key.data(), 5);
    ASSERT_TRUE(sealed);
    ASSERT_EQ(sealed->size, 16u);

    // The second block is the encipherment of the four remaining bytes and four zeros.
    std::vector<u8> tail = {0xA8, 0xA9, 0xAA, 0xAB, 0, 0, 0, 0};
    MemBlock tailBlock = BlockOf(tail);
    auto sealedTail = BlowfishEncryptBuffer(&tailBlock, key.data(), 5);
    // The second sealed block equals the standalone encipherment of the zero-padded tail. This
    // shows each 8-byte block is enciphered independently of the one before it.
    EXPECT_TRUE(std::equal(sealed->pointer + 8, sealed->pointer + 16, sealedTail->pointer));

    ASSERT_TRUE(BlowfishDecryptBuffer(sealed.get(), key.data(), 5));
    // Decryption returns the four padding bytes as zeros, so the expected data is the input
    // extended with zeros.
    data.resize(16, 0);
    EXPECT_EQ(BytesOf(*sealed), data);
}

TEST(Blowfish, RefusesBadSizesAndKeys) {
    const std::vector<u8> key56(56, 7), key57(57, 7);
    MemBlock twelve = BlockOf(std::vector<u8>(12, 0x55));
    // A 12-byte buffer is not whole blocks, so decryption refuses and leaves every byte unchanged.
    EXPECT_FALSE(BlowfishDecryptBuffer(&twelve, key56.data(), 56));
    EXPECT_EQ(BytesOf(twelve), std::vector<u8>(12, 0x55));

    MemBlock empty;
    // An empty block has no blocks to decrypt and succeeds.
    EXPECT_TRUE(BlowfishDecryptBuffer(&empty, key56.data(), 56));

    MemBlock eight = BlockOf(std::vector<u8>(8, 1));
    // 56 bytes is the largest key accepted; 57 is refused by both encryption and decryption.
    EXPECT_EQ(BlowfishEncryptBuffer(&eight, key57.data(), 57), nullptr);
    EXPECT_FALSE(BlowfishDecryptBuffer(&eight, key57.data(), 57));
    EXPECT_NE(BlowfishEncryptBuffer(&eight, key56.data(), 56), nullptr);
    EXPECT_EQ(BlowfishEncryptToBlock(nullptr, nullptr), nullptr);
}

TEST(Blowfish, SetKeyWithNoBytesKeepsThePreviousKey) {
    BlowfishEncryptionKey key;
    const u8 bytes[] = {9, 8, 7};
    key.SetKey(bytes, 3);
    // A zero length and a null pointer are both ignored, so the 3-byte key remains.
    key.SetKey(bytes, 0);
    key.SetKey(nullptr, 3);
    EXPECT_EQ(key.GetLength(), 3);
    EXPECT_EQ(key.GetBytes(0), 9);
    EXPECT_EQ(key.GetBytes(2), 7);
    // Indexes outside the key, past the end or negative, read as 0.
    EXPECT_EQ(key.GetBytes(3), 0);
    EXPECT_EQ(key.GetBytes(-1), 0);
    EXPECT_TRUE(key.GetBlock()->zeroOnFree);
}

struct Rc4Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

class Rc4Vectors : public ::testing::TestWithParam<Rc4Vector> {};

TEST_P(Rc4Vectors, MatchesPublishedOutput) {
    const auto& v = GetParam();
    std::vector<u8> data(v.plain, v.plain + std::strlen(v.plain));
    Rc4State state;
    Rc4Init(&state, reinterpret_cast<const u8*>(v.key), static_cast<i32>(std::strlen(v.key)));
    Rc4Crypt(&state, data.data(), static_cast<u32>(data.size()));
    EXPECT_EQ(data, FromHex(v.cipher));
}

INSTANTIATE_TEST_SUITE_P(Published, Rc4Vectors,
                         ::testing::Values(Rc4Vector{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                                           Rc4Vector{"Wiki", "pedia", "1021BF0420"},
                                           Rc4Vector{"Secret", "Attack at dawn",
                                                     "45A01F645FC35B383552544B9BF5"}));

// Passing a length of 0 makes Rc4Init take the key's string length, so "Secret" gives the same
// state as an explicit 6.
TEST(Rc4, ZeroLengthTakesTheKeysStringLengthAndPiecesEqualOneCall) {
    const char* key = "Secret";
    std::vector<u8> whole(100), pieces(100);
    for (int i = 0; i < 100; ++i) whole[i] = pieces[i] = static_cast<u8>(i * 3);
    Rc4State a, b;
    Rc4Init(&a, reinterpret_cast<const u8*>(key), 0);
    Rc4Init(&b, reinterpret_cast<const u8*>(key), 6);
    Rc4Crypt(&a, whole.data(), 100);
    // A 33-byte call followed by a 67-byte call continues one keystream, matching a single
    // 100-byte call.
    Rc4Crypt(&b, pieces.data(), 33);
    Rc4Crypt(&b, pieces.data() + 33, 67);
    EXPECT_EQ(whole, pieces);

    // A fresh state with the same key XORs the same stream again, restoring the original i*3
    // bytes.
    Rc4State again;
    Rc4Init(&again, reinterpret_cast<const u8*>(key), 6);
    Rc4Crypt(&again, whole.data(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(whole[i], static_cast<u8>(i * 3));
}

TEST(Rc4, EntryKeyTextHasNameSizeAndKey) {
    // The key text is the name, a space, the size as eight zero-padded uppercase hex digits
    // (0x1A2B becomes 00001A2B), a space, then the key text.
    EXPECT_EQ(MakeEntryKeyText("bg\\a.png", 0x1A2B, "Hd9sKc3e"), "bg\\a.png 00001A2B Hd9sKc3e");
}

}  // namespace
}  // namespace vosk
