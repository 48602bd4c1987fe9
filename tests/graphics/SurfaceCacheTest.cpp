/*
 * Tests an LRU cache of loaded picture surfaces keyed by name. Slots are kept most-recent first, a
 * hit moves its surface to the front without reading again, and a miss in a full cache evicts the
 * last slot before it loads. A load that fails leaves its slot empty rather than caching the
 * failure, and a filter prefix such as "[nega]" is part of the name. Order() renders the slots as
 * a string so that each test can check the eviction order in one comparison.
 */
#include "graphics/pictures/SurfaceCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "support/MemoryReader.h"
#include "tests/graphics/PictureFixtures.h"

namespace vosk {
namespace {

class SurfaceCacheTest : public ::testing::Test {
  protected:
    SurfaceCacheTest() {
        for (const char* name : {"p", "q", "r"})
            reader.Put(name,
                       picturetest::EncodeRgbaPng(2, 2, [](u32, u32) { return 0xFF808080u; }));
    }
    // The names in slot order, "-" for an empty slot.
    static std::string Order(const SurfaceCache& cache) {
        std::string out;
        for (i32 i = 0; i < cache.Count(); ++i) {
            const ImageSurface* s = cache.SlotAt(i);
            out += s ? s->GetName() : "-";
        }
        return out;
    }
    test::MemoryReader reader;
};

// Capacity 2: loading p then q gives qp, and the hit on p gives pq without a second open; r then
// evicts q, the least recent, giving rp.
TEST_F(SurfaceCacheTest, EvictsTheLeastRecentlyUsed) {
    SurfaceCache cache(2);
    cache.SetReader(&reader);
    ImageSurface* p = cache.Load("p", true);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(cache.Load("q", true), nullptr);
    EXPECT_EQ(Order(cache), "qp");
    EXPECT_EQ(cache.Load("p", true), p);  // a hit returns the same surface
    EXPECT_EQ(Order(cache), "pq");
    EXPECT_EQ(reader.OpenCount("p"), 1);
    ASSERT_NE(cache.Load("r", true), nullptr);
    EXPECT_EQ(Order(cache), "rp");
}

// With q then p loaded the order is pq, so the failed load evicts q and leaves an empty slot in
// front; the corrupt load reuses that slot instead of evicting p, and q later fills it again.
TEST_F(SurfaceCacheTest, FailedLoadInAFullCacheStillEvicts) {
    SurfaceCache cache(2);
    cache.SetReader(&reader);
    cache.Load("q", true);
    cache.Load("p", true);
    EXPECT_EQ(cache.Load("absent", true), nullptr);
    EXPECT_EQ(Order(cache), "-p");
    reader.Put("corrupt", std::vector<u8>(64, 1));
    EXPECT_EQ(cache.Load("corrupt", true), nullptr);
    EXPECT_EQ(Order(cache), "-p");
    // A failed name is tried again on every request.
    EXPECT_EQ(cache.Load("absent", true), nullptr);
    ASSERT_NE(cache.Load("q", true), nullptr);
    EXPECT_EQ(Order(cache), "qp");
}

// The negating filter turns each 0x80 colour byte into 0x7F and keeps alpha, and the filtered
// surface is a separate entry under its full name.
TEST_F(SurfaceCacheTest, TheFilterPrefixIsPartOfTheKey) {
    SurfaceCache cache(3);
    cache.SetReader(&reader);
    ImageSurface* plain = cache.Load("p", true);
    ImageSurface* negated = cache.Load("[nega]p", true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(negated, nullptr);
    EXPECT_NE(plain, negated);
    EXPECT_EQ(plain->GetPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(negated->GetPixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(negated->GetName(), "[nega]p");
}

// A hit through Find moves to the front, so rqp becomes prq.
TEST_F(SurfaceCacheTest, FindMovesToTheFrontAndMissesChangeNothing) {
    SurfaceCache cache(3);
    cache.SetReader(&reader);
    cache.Load("p", true);
    cache.Load("q", true);
    cache.Load("r", true);
    EXPECT_EQ(Order(cache), "rqp");
    EXPECT_EQ(cache.Find("absent"), nullptr);
    EXPECT_EQ(Order(cache), "rqp");
    ASSERT_NE(cache.Find("p"), nullptr);
    EXPECT_EQ(Order(cache), "prq");
    EXPECT_EQ(cache.Find("P"), nullptr);  // names compare exactly
}

// A default cache has 10 slots, and a count of zero or below gives one slot, so each load replaces
// the previous one; DestroyAll empties every slot but keeps the count.
TEST_F(SurfaceCacheTest, ResetDestroyAllAndCountsBelowOne) {
    SurfaceCache cache;
    EXPECT_EQ(cache.Count(), 10);
    EXPECT_EQ(cache.Load("p", true), nullptr);  // no reader yet
    cache.SetReader(&reader);
    for (i32 count : {0, -5}) {
        cache.Reset(count);
        EXPECT_EQ(cache.Count(), 1);
        ASSERT_NE(cache.Load("p", true), nullptr);
        ASSERT_NE(cache.LoadByName("q", true), nullptr);
        EXPECT_EQ(Order(cache), "q");
    }
    EXPECT_EQ(cache.LoadByName(nullptr, true), nullptr);
    cache.Reset(3);
    cache.Load("p", true);
    cache.DestroyAll();
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(Order(cache), "---");
}

}  // namespace
}  // namespace vosk
