#include "core/MemBlock.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vosk {
namespace {

// The two private heaps share the process allocator; they only exist as separate sources so
// that each block returns to where it came from. calloc gives the zero-filled memory they owe.
struct PrivateHeap {
    void* Allocate(u32 size) { return std::calloc(1, size); }
    void Free(void* p) { std::free(p); }
};

// The two heaps, built on first use and kept for the run.
PrivateHeap& GetPrivateHeap(i32 kind) {
    static PrivateHeap heaps[2];
    return heaps[kind == kMemHeap2 ? 1 : 0];
}

// Releases of kinds 1 to 4 count down to a compaction; the first comes after 16 releases, later
// ones after 100 (private heaps) or 16 (runtime heap) as the last compaction decided.
class ReleaseCompactor {
  public:
    void CountRelease(i32 kind) {
        if (kind < kMemHeap1 || kind > kMemMalloc) return;
        if (--countdown_ >= 1) return;
        malloc_trim(0);
        ++compactions_;
        countdown_ = (kind <= kMemHeap2) ? 100 : 16;
    }
    u32 Compactions() const { return compactions_; }

  private:
    std::atomic<i32> countdown_{16};
    std::atomic<u32> compactions_{0};
};

// The process's, built on first use. Nothing to undo at exit, so blocks released while other
// statics go still count.
ReleaseCompactor& Compactor() {
    static ReleaseCompactor compactor;
    return compactor;
}

void CountRelease(i32 kind) {
    Compactor().CountRelease(kind);
}

void* Obtain(i32 kind, u32 size) {
    switch (kind) {
        case kMemHeap1:
            return GetPrivateHeap(kind).Allocate(size);
        case kMemHeap2:
            return GetPrivateHeap(kind).Allocate(size);
        case kMemNew:
            return new (std::nothrow) u8[size];
        case kMemMalloc:
        case kMemGlobal:
            return std::malloc(size);
        case kMemVirtual: {
            void* p =
                mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            return p == MAP_FAILED ? nullptr : p;
        }
        default:
            return nullptr;
    }
}

void GiveBack(i32 kind, u8* p, u32 size) {
    switch (kind) {
        case kMemHeap1:
            GetPrivateHeap(kind).Free(p);
            break;
        case kMemHeap2:
            GetPrivateHeap(kind).Free(p);
            break;
        case kMemNew:
            delete[] p;
            break;
        case kMemMalloc:
        case kMemGlobal:
            std::free(p);
            break;
        case kMemVirtual:
            munmap(p, size);
            break;
        default:
            break;
    }
}

// Heaps and virtual memory hand out zero pages; the runtime allocators do not.
bool NeedsClearing(i32 kind) {
    return kind == kMemNew || kind == kMemMalloc || kind == kMemGlobal;
}

void Clear(MemBlock& b) {
    b.kind = kMemNone;
    b.size = 0;
    b.pointer = nullptr;
}

}  // namespace

MemBlock::MemBlock(u32 size, i32 kind) {
    AllocMemBlock(size, *this, kind);
}

MemBlock::~MemBlock() {
    FreeMemBlock(*this);
}

MemBlock::MemBlock(MemBlock&& other) noexcept
    : kind(std::exchange(other.kind, kMemNone)),
      size(std::exchange(other.size, 0)),
      pointer(std::exchange(other.pointer, nullptr)),
      zeroOnFree(other.zeroOnFree) {}

MemBlock& MemBlock::operator=(MemBlock&& other) noexcept {
    if (this != &other) {
        FreeMemBlock(*this);
        kind = std::exchange(other.kind, kMemNone);
        size = std::exchange(other.size, 0);
        pointer = std::exchange(other.pointer, nullptr);
        zeroOnFree = other.zeroOnFree;
    }
    return *this;
}

u8* AllocMemBlock(u32 size, MemBlock& block, i32 kind) {
    if (block.pointer && block.size == size && block.kind == kind) {
        if (NeedsClearing(kind)) std::memset(block.pointer, 0, size);
        return block.pointer;
    }
    if (block.pointer) FreeMemBlock(block);
    if (size == 0 || kind < kMemHeap1 || kind > kMemVirtual) {
        Clear(block);
        return nullptr;
    }
    auto* p = static_cast<u8*>(Obtain(kind, size));
    if (!p) {
        Clear(block);
        return nullptr;
    }
    if (NeedsClearing(kind)) std::memset(p, 0, size);
    block.kind = kind;
    block.size = size;
    block.pointer = p;
    return p;
}

void FreeMemBlock(MemBlock& block) {
    if (block.pointer) {
        if (block.zeroOnFree) {
            // volatile so the wipe of key material is not optimised away before the release
            volatile u8* v = block.pointer;
            for (u32 i = 0; i < block.size; ++i) v[i] = 0;
        }
        GiveBack(block.kind, block.pointer, block.size);
        CountRelease(block.kind);
    }
    Clear(block);
}

void DeleteMemBlock(MemBlock* block) {
    delete block;
}

std::unique_ptr<MemBlock> NewHeapMemBlock(u32 size) {
    return std::make_unique<MemBlock>(size, kMemHeap1);
}

void CopyMemBlock(const MemBlock* source, MemBlock& target) {
    if (!source) return;
    if (source->size != target.size && !AllocMemBlock(source->size, target, kMemHeap1)) return;
    if (source->size) std::memcpy(target.pointer, source->pointer, source->size);
}

bool AllocHeapBlock(MemBlock& block, u32 size) {
    return AllocMemBlock(size, block, kMemHeap1) != nullptr;
}

u32 MemBlockCompactionCount() {
    return Compactor().Compactions();
}

}  // namespace vosk
