#pragma once
// Buffer descriptors that remember where their memory came from, so one release routine gives
// it back to the right source. Fresh memory is always zero bytes; asking again for the same
// kind and size keeps the memory.
#include <memory>

#include "core/Types.h"

namespace vosk {

// Sources of memory. Kinds 1 and 2 are the two private heaps.
enum MemKind : i32 {
    kMemNone = 0,
    kMemHeap1 = 1,
    kMemHeap2 = 2,
    kMemNew = 3,
    kMemMalloc = 4,
    kMemGlobal = 5,
    kMemVirtual = 6,
};

class MemBlock {
  public:
    MemBlock() = default;
    MemBlock(u32 size, i32 kind);
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;
    MemBlock(MemBlock&& other) noexcept;
    MemBlock& operator=(MemBlock&& other) noexcept;

    void SetZeroOnFree() { zeroOnFree = true; }

    u8* data() const { return pointer; }
    bool empty() const { return pointer == nullptr; }

    i32 kind = kMemNone;
    u32 size = 0;
    u8* pointer = nullptr;
    bool zeroOnFree = false;
};

// Gives the block `size` bytes of the given kind; null (and an empty descriptor) on failure.
u8* AllocMemBlock(u32 size, MemBlock& block, i32 kind);
// Releases the memory (wiped first when zeroOnFree is set) and empties the descriptor.
void FreeMemBlock(MemBlock& block);
// Frees and deletes a descriptor made with new.
void DeleteMemBlock(MemBlock* block);
// A kind 1 block of the given size (empty when the allocation fails).
std::unique_ptr<MemBlock> NewHeapMemBlock(u32 size);
// Copies the source into the target, reallocating the target as kind 1 when the sizes differ.
void CopyMemBlock(const MemBlock* source, MemBlock& target);
bool AllocHeapBlock(MemBlock& block, u32 size);

// How many times released blocks have made a heap compact itself (for tests and diagnostics).
u32 MemBlockCompactionCount();

}  // namespace vosk
