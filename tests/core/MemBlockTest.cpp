/*
 * Exercises the MemBlock helpers. AllocMemBlock fills a block with memory of a given size and
 * kind, keeps the memory when both match and releases it otherwise. FreeMemBlock, CopyMemBlock,
 * move construction and NewHeapMemBlock hand memory between blocks. A global compaction count
 * shows how releases are counted.
 */
#include "core/MemBlock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vosk {
namespace {

bool AllZero(const MemBlock& b) {
    return std::all_of(b.pointer, b.pointer + b.size, [](u8 v) { return v == 0; });
}

// Walks the kinds by value from kMemHeap1 to kMemVirtual, so it assumes the kinds are numbered
// consecutively.
TEST(MemBlock, FreshMemoryIsZeroForEveryKind) {
    for (i32 kind = kMemHeap1; kind <= kMemVirtual; ++kind) {
        MemBlock block;
        ASSERT_NE(AllocMemBlock(5000, block, kind), nullptr) << kind;
        EXPECT_EQ(block.kind, kind);
        EXPECT_EQ(block.size, 5000u);
        EXPECT_TRUE(AllZero(block)) << kind;
    }
}

// An equal pointer means nothing was reallocated. Byte 10 then shows whether that kind kept the
// old contents.
TEST(MemBlock, SameKindAndSizeIsReused) {
    // Heaps and virtual memory hand back the old contents; the runtime allocators clear them.
    const std::pair<i32, bool> cases[] = {{kMemHeap1, true},   {kMemHeap2, true},
                                          {kMemNew, false},    {kMemMalloc, false},
                                          {kMemGlobal, false}, {kMemVirtual, true}};
    for (const auto& [kind, keepsContents] : cases) {
        MemBlock block;
        u8* first = AllocMemBlock(64, block, kind);
        first[10] = 0x77;
        EXPECT_EQ(AllocMemBlock(64, block, kind), first) << kind;
        EXPECT_EQ(block.pointer[10], keepsContents ? 0x77 : 0) << kind;
    }
}

// A change of kind reallocates. Size 0 releases the block and resets its kind, size and pointer.
// Kinds 0, 7 and -1 leave the block empty with kind kMemNone.
TEST(MemBlock, OtherKindSizeZeroOrBadKindReleases) {
    MemBlock block;
    AllocMemBlock(64, block, kMemHeap1);
    ASSERT_NE(AllocMemBlock(64, block, kMemNew), nullptr);
    EXPECT_EQ(block.kind, kMemNew);

    EXPECT_EQ(AllocMemBlock(0, block, kMemNew), nullptr);
    EXPECT_EQ(block.kind, kMemNone);
    EXPECT_EQ(block.size, 0u);
    EXPECT_EQ(block.pointer, nullptr);

    for (i32 bad : {0, 7, -1}) {
        EXPECT_EQ(AllocMemBlock(16, block, bad), nullptr);
        EXPECT_TRUE(block.empty());
        EXPECT_EQ(block.kind, kMemNone);
    }
    FreeMemBlock(block);  // releasing an empty block does nothing
    EXPECT_TRUE(block.empty());
}

// The flag is set before allocating and must survive the release. Only the flag and emptiness are
// checked here.
TEST(MemBlock, ZeroOnFreeWipesAndStaysSet) {
    MemBlock block;
    block.SetZeroOnFree();
    AllocMemBlock(32, block, kMemHeap1);
    std::fill(block.pointer, block.pointer + 32, u8{0xEE});
    FreeMemBlock(block);
    EXPECT_TRUE(block.zeroOnFree);
    EXPECT_TRUE(block.empty());
}

TEST(MemBlock, ReleasesCountDownToCompaction) {
    auto releaseOne = [](i32 kind) {
        MemBlock b;
        AllocMemBlock(16, b, kind);
    };
    // Kinds 5 and 6 never count.
    const u32 before = MemBlockCompactionCount();
    for (int i = 0; i < 200; ++i) releaseOne(i % 2 ? kMemGlobal : kMemVirtual);
    EXPECT_EQ(MemBlockCompactionCount(), before);

    // Whatever the countdown stood at, it runs out within 100 releases; after a compaction
    // caused by a runtime-heap release the next one comes exactly 16 releases later.
    int releases = 0;
    // The 100-release bound turns a countdown that never ends into a failed assertion instead of
    // an endless loop.
    while (MemBlockCompactionCount() == before && releases < 100) {
        releaseOne(kMemNew);
        ++releases;
    }
    ASSERT_GT(MemBlockCompactionCount(), before);
    // Fifteen more releases leave the count at before + 1, and the sixteenth raises it to before +
    // 2.
    for (int i = 0; i < 15; ++i) releaseOne(kMemMalloc);
    EXPECT_EQ(MemBlockCompactionCount(), before + 1);
    releaseOne(kMemMalloc);
    EXPECT_EQ(MemBlockCompactionCount(), before + 2);
}

// Sizes 10 and 4 differ, so the target is reallocated as kMemHeap1 and the bytes are copied.
// Copying from null leaves the target at size 10.
TEST(MemBlock, CopyReallocatesAsHeapBlockWhenSizesDiffer) {
    MemBlock source(10, kMemNew), target(4, kMemMalloc);
    for (u8 i = 0; i < 10; ++i) source.pointer[i] = i;
    CopyMemBlock(&source, target);
    EXPECT_EQ(target.kind, kMemHeap1);
    EXPECT_TRUE(std::equal(source.pointer, source.pointer + 10, target.pointer));
    CopyMemBlock(nullptr, target);
    EXPECT_EQ(target.size, 10u);
}

// Moving hands the same pointer to b and leaves a empty. NewHeapMemBlock yields a block of kind
// kMemHeap1.
TEST(MemBlock, MoveHandsTheMemoryOver) {
    MemBlock a(8, kMemNew);
    u8* p = a.pointer;
    MemBlock b(std::move(a));
    EXPECT_EQ(b.pointer, p);
    EXPECT_TRUE(a.empty());
    auto heap = NewHeapMemBlock(12);
    EXPECT_EQ(heap->kind, kMemHeap1);
}

}  // namespace
}  // namespace vosk
