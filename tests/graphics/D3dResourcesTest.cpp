/*
 * Unit tests for the d3dResManager registry and the resources that join it (d3dSurface, d3dVertex,
 * d3d_TempSurface), and for MixTextures and BlendTexture. A d3dSurface keeps a system copy and a
 * render target, and its sync state (kSynced, kSystemNewer, kTargetNewer) says which copy is
 * current; tests drive locks, fills, Sync, Release, Create and device resets, then check that
 * state with the device's counters of draws, uploads and read-backs. For a lost device the
 * registry's BackupAll, ReleaseAll and CreateAll run in that order around Reset. Resources made
 * without a device, or whose texture creation fails, do not join the registry, and resources that
 * outlive it keep working.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/device/d3dVertex.h"
#include "graphics/device/d3d_TempSurface.h"
#include "graphics/pictures/ImageSurface.h"
#include "tests/graphics/DeviceTestSupport.h"

namespace vosk {
namespace {

using devicetest::ScopedDebugCapture;

// Test resource counting each registry call; Create and Release return true from the first call
// since the count is then at least 1.
class CountingRes : public d3dRes {
  public:
    bool Create() override { return ++created > 0; }
    void Backup() override { ++backedUp; }
    bool Release() override { return ++released > 0; }
    // A fixed size, so two registered resources total 200.
    u32 MemorySize() const override { return 100; }
    int created = 0, backedUp = 0, released = 0;
};

// Counts the calls to OnTotalsChanged.
class CountingManager : public d3dResManager {
  public:
    void OnTotalsChanged() override { ++changes; }
    int changes = 0;
};

TEST(d3dResManager, RegistersOnceAndVisitsEveryResource) {
    CountingManager manager;
    CountingRes a, b;
    EXPECT_TRUE(manager.Register(&a));
    // Registering the same resource twice is refused.
    EXPECT_FALSE(manager.Register(&a));
    EXPECT_TRUE(manager.Register(&b));
    EXPECT_EQ(manager.Count(), 2u);
    // The hook ends at 3 calls after two accepted registrations and one refused one.
    EXPECT_EQ(manager.changes, 3);
    EXPECT_EQ(manager.TotalMemorySize(), 200u);
    manager.BackupAll();
    manager.ReleaseAll();
    manager.CreateAll();
    // BackupAll, ReleaseAll and CreateAll each reach every registered resource once.
    EXPECT_EQ(a.backedUp + a.released + a.created, 3);
    EXPECT_EQ(b.backedUp + b.released + b.created, 3);
    EXPECT_TRUE(manager.Unregister(&a));
    EXPECT_FALSE(manager.Unregister(&a));
    EXPECT_FALSE(manager.Contains(&a));
    manager.Clear();
    // b was released once by ReleaseAll and once more by Clear; a had already been unregistered.
    EXPECT_EQ(b.released, 2);
    EXPECT_EQ(manager.Count(), 0u);
}

// A registry may go before the resources that joined it (a display device rebuilt while pictures
// stay cached): they forget it, keep working and never reach it again.
TEST(d3dResManager, ResourcesThatOutliveTheirManagerForgetIt) {
    d3dDevice device;
    auto manager = std::make_unique<CountingManager>();
    // The copy constructed next joins the same registry, making four members with quad and temp.
    d3dSurface surface(&device, manager.get(), 16, 16, false);
    d3dSurface copy(surface);
    d3dVertex quad(&device, manager.get(), 4);
    d3d_TempSurface temp(&device, manager.get());
    // With no device the surface never joins, so the count stays 4.
    d3dSurface never(nullptr, manager.get(), 8, 8, false);
    ASSERT_EQ(manager->Count(), 4u);
    EXPECT_EQ(surface.Manager(), manager.get());
    EXPECT_EQ(copy.Manager(), manager.get());
    EXPECT_EQ(never.Manager(), nullptr);  // never joined

    // Destroying the registry first must detach every member; the surface then still fills, syncs
    // and reads back its pixels.
    manager.reset();
    EXPECT_EQ(surface.Manager(), nullptr);
    EXPECT_EQ(copy.Manager(), nullptr);
    ASSERT_TRUE(surface.EnsureRenderTarget());
    const Rect all{0, 0, 16, 16};
    surface.Fill(all, 0xFF336699u);
    EXPECT_TRUE(surface.Sync());
    const d3dLockedRect* locked = surface.Lock(kD3dLockReadOnly);
    ASSERT_NE(locked, nullptr);
    // The first pixel of the read-only lock is the fill colour, read from the system copy after
    // Sync.
    EXPECT_EQ(reinterpret_cast<const u32*>(locked->bits)[0], 0xFF336699u);
    surface.Unlock();
    EXPECT_NE(quad.GetBuffer(), nullptr);
}

TEST(d3dResManager, ClearingForgetsTheResources) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface surface(&device, &manager, 16, 16, false);
    // Clear detaches its members as well as emptying the registry.
    manager.Clear();
    EXPECT_EQ(surface.Manager(), nullptr);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST(d3dSurface, PowerOfTwoTexturesAreSquare) {
    d3dDevice device;
    d3dResManager manager;
    // A power-of-two texture is square, sized by the larger asked side: 300x200 becomes 512x512.
    d3dSurface square(&device, &manager, 300, 200, true);
    EXPECT_EQ(square.Width(), 512);
    EXPECT_EQ(square.Height(), 512);
    d3dSurface plain(&device, &manager, 300, 200, false);
    EXPECT_EQ(plain.Width(), 300);
    EXPECT_EQ(plain.Height(), 200);
    EXPECT_EQ(manager.Count(), 2u);
    // Pins the rounding at its ends: 0 gives 1, 1 gives 2, 8192 stays 8192, and 9000 comes back
    // unchanged.
    EXPECT_EQ(d3dSurface::RoundUpToPowerOfTwo(0), 1);
    EXPECT_EQ(d3dSurface::RoundUpToPowerOfTwo(1), 2);
    EXPECT_EQ(d3dSurface::RoundUpToPowerOfTwo(8192), 8192);
    EXPECT_EQ(d3dSurface::RoundUpToPowerOfTwo(9000), 9000);
}

TEST(d3dSurface, WithoutADeviceItHasNoPixelsAndIsNotRegistered) {
    d3dResManager manager;
    d3dSurface none(nullptr, &manager, 8, 8, false);
    // Without a device there is nothing to lock and nothing to register.
    EXPECT_EQ(none.Lock(0u), nullptr);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST(d3dSurface, ReadOnlyLocksKeepTheCopiesLevel) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface s(&device, &manager, 16, 16, false);
    // A read-only lock changes nothing, so the copies stay level.
    ASSERT_NE(s.Lock(kD3dLockReadOnly), nullptr);
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kSynced);
    s.Unlock();
    // A writable lock marks the system copy newer.
    ASSERT_NE(s.Lock(0u), nullptr);
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kSystemNewer);
    // The next use on the device uploads.
    const u64 before = device.Stats().texelsUploaded;
    EXPECT_TRUE(s.Sync());
    // Sync uploads all 16*16 = 256 texels and, as IsLocked shows, ends the lock left open above.
    EXPECT_EQ(device.Stats().texelsUploaded - before, 256u);
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kSynced);
    EXPECT_FALSE(s.IsLocked());
}

TEST(d3dSurface, DeviceWritesAreReadBackBeforeTheCpuSeesThem) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface s(&device, &manager, 4, 4, false);
    const Rect r{1, 1, 3, 3};
    // ColorFill takes alpha, red, green, blue, so the pixel reads 0x80102030; the fill leaves the
    // render target newer.
    ASSERT_TRUE(s.ColorFill(&r, 0x80, 0x10, 0x20, 0x30));
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kTargetNewer);
    const d3dLockedRect* locked = s.Lock(0u);
    ASSERT_NE(locked, nullptr);
    u32 pixel;
    // One pitch down and 4 bytes across is pixel (1, 1), inside the filled rectangle.
    std::memcpy(&pixel, locked->bits + locked->pitch + 4, 4);
    EXPECT_EQ(pixel, 0x80102030u);
    // A writable lock reads the target back first, then marks the system copy newer.
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kSystemNewer);
    s.Unlock();
    // A discarding lock does not bother reading back.
    s.ColorFill(nullptr, 0, 0, 0, 0);
    const u64 reads = device.Stats().texelsReadBack;
    // A discarding lock skips the read-back, so the counter does not move.
    s.Lock(kD3dLockDiscard);
    EXPECT_EQ(device.Stats().texelsReadBack, reads);
}

TEST(d3dSurface, ReleasedTargetsAreMadeAgainAndFilledFromMemory) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface s(&device, &manager, 8, 8, false);
    s.ColorFill(nullptr, 0xFF, 1, 2, 3);
    s.Sync();
    // 8*8 pixels of 4 bytes are 256 bytes; Release drops the size to 0.
    EXPECT_EQ(s.MemorySize(), 256u);
    EXPECT_TRUE(s.Release());
    EXPECT_EQ(s.MemorySize(), 0u);
    EXPECT_TRUE(s.Create());
    // Create leaves the render target unmade until EnsureRenderTarget asks for it, and the new
    // target is then filled from the system copy by Sync.
    EXPECT_EQ(s.RenderTarget(), nullptr);
    EXPECT_TRUE(s.EnsureRenderTarget());
    EXPECT_EQ(s.GetSyncState(), d3dSurface::kSystemNewer);
    EXPECT_TRUE(s.Sync());
    EXPECT_EQ(s.RenderTarget()->Row(7)[7], 0xFF010203u);
}

TEST(d3dSurface, NoPixelIsLostAcrossADeviceReset) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface gpuOnly(&device, &manager, 32, 32, false);
    d3dSurface cpuOnly(&device, &manager, 32, 32, false);
    d3d_TempSurface temp(&device, &manager);
    gpuOnly.ColorFill(nullptr, 0xFF, 0xAA, 0xBB, 0xCC);
    // This copy is written only by the CPU, while gpuOnly is written only on the device.
    u8* bits = cpuOnly.Lock(nullptr);
    ASSERT_NE(bits, nullptr);
    std::memset(bits, 0x5A, 32 * 32 * 4);
    cpuOnly.Unlock();

    device.LoseDevice();
    // Reset is refused while default-pool textures are still live.
    EXPECT_EQ(device.Reset(), kD3dErrInvalidCall);
    // BackupAll saves device-only pixels into memory before ReleaseAll frees the textures, which
    // lets Reset succeed.
    manager.BackupAll();
    manager.ReleaseAll();
    EXPECT_EQ(device.LiveDefaultPoolTextures(), 0);
    EXPECT_EQ(device.Reset(), kD3dOk);
    manager.CreateAll();
    EXPECT_NE(temp.Texture(), nullptr);

    // After backup gpuOnly's copies are level, and both surfaces rebuild their targets with their
    // pixels intact.
    EXPECT_EQ(gpuOnly.GetSyncState(), d3dSurface::kSynced);
    EXPECT_TRUE(gpuOnly.EnsureRenderTarget());
    EXPECT_TRUE(gpuOnly.Sync());
    EXPECT_EQ(gpuOnly.RenderTarget()->Row(31)[31], 0xFFAABBCCu);
    EXPECT_TRUE(cpuOnly.EnsureRenderTarget());
    EXPECT_TRUE(cpuOnly.Sync());
    // Bytes of 0x5A read as the pixel 0x5A5A5A5A.
    EXPECT_EQ(cpuOnly.RenderTarget()->Row(0)[0], 0x5A5A5A5Au);
}

TEST(d3dSurface, CopyHoldsTheSourcePixelsInBothCopies) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface source(&device, &manager, 10, 6, false);
    source.ColorFill(nullptr, 0x7F, 1, 2, 3);
    d3dSurface copy(source);
    EXPECT_EQ(copy.AskedWidth(), 10);
    EXPECT_EQ(copy.GetSyncState(), d3dSurface::kSynced);
    // Pixel (9, 5) is the last of the 10x6 picture; both copies of the copy hold it.
    EXPECT_EQ(copy.SystemTexture()->Row(5)[9], 0x7F010203u);
    EXPECT_EQ(copy.RenderTarget()->Row(5)[9], 0x7F010203u);
    d3dSurface other(&device, &manager, 4, 4, false);
    // CopyTexture refuses surfaces of different sizes.
    EXPECT_FALSE(d3dSurface::CopyTexture(other, source));
}

TEST(d3dSurface, FailuresGoToTheLog) {
    ScopedDebugCapture capture;
    d3dDeviceOptions options;
    // Textures wider or taller than 64 cannot be made on this device.
    options.caps.maxTextureWidth = 64;
    options.caps.maxTextureHeight = 64;
    d3dDevice device(options);
    d3dResManager manager;
    d3dSurface tooLarge(&device, &manager, 100, 10, false);
    // The failure is logged to both the debug output and the log file, and the surface does not
    // register.
    EXPECT_TRUE(capture.Saw("CreateTexture() failed.\n"));
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_NE(capture.LogFile().find("CreateTexture() failed.\n"), std::string::npos);
}

TEST(d3dSurface, BackedImageSurfacesDrawAndReadThroughTheDevice) {
    devicetest::ScopedDeviceSurfaces devices;
    ImageSurface picture(64, 32, 32);
    ASSERT_TRUE(picture.UsesTextures());
    auto* texture = dynamic_cast<d3dSurface*>(picture.CurrentTexture());
    ASSERT_NE(texture, nullptr);
    // The colour argument is written with red and blue swapped: 0x00332211 reads back as
    // 0xFF112233.
    picture.SetPixelColor(3, 4, 0x00332211, 0xFF);
    EXPECT_EQ(texture->GetSyncState(), d3dSurface::kSystemNewer);
    // Clearing directFill sends the fill below to the device, leaving the render target newer.
    picture.SetDirectFill(false);
    const Rect r{10, 10, 20, 20};
    picture.Fill(&r, 0x000000FF, 0x80);
    EXPECT_EQ(texture->GetSyncState(), d3dSurface::kTargetNewer);
    // GetPixel reads the device result back: colour 0x000000FF with alpha 0x80 reads as
    // 0x80FF0000.
    EXPECT_EQ(picture.GetPixel(15, 15), 0x80FF0000u);
    EXPECT_EQ(picture.GetPixel(3, 4), 0xFF112233u);
    ImageSurface copy;
    ASSERT_TRUE(copy.CopyFrom(&picture));
    EXPECT_EQ(copy.GetPixel(15, 15), 0x80FF0000u);
    // The copy is registered beside the original, making two resources.
    EXPECT_EQ(devices.resources.Count(), 2u);
}

TEST(TextureMixing, RatiosGiveEitherSourceAtTheEnds) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface a(&device, &manager, 300, 270, false), b(&device, &manager, 300, 270, false);
    d3dSurface out(&device, &manager, 300, 270, false);
    u8* pa = a.Lock(nullptr);
    u8* pb = b.Lock(nullptr);
    // Fills both 300x270 pictures with byte patterns that differ from pixel to pixel.
    for (i32 i = 0; i < 300 * 270 * 4; ++i) {
        pa[i] = static_cast<u8>(i * 7);
        pb[i] = static_cast<u8>(255 - i * 3);
    }
    // Read as the picture code reads: the system copy, brought level first.
    const auto pixel = [](d3dSurface& s, i32 x, i32 y) { return s.GetDrawTexture()->Row(y)[x]; };
    struct Case {
        i32 ratio;
        d3dSurface* exact;
    };
    // Ratio 0 must give a, 255 gives b, and 400 gives b as 255 does; output alpha is always 0xFF.
    for (const Case c : {Case{0, &a}, Case{255, &b}, Case{400, &b}}) {
        MixTextures(out, a, b, c.ratio);
        EXPECT_EQ(out.GetSyncState(), d3dSurface::kTargetNewer);
        // Rows and columns 255 and 256 straddle the 256 mark, and 269 and 299 are the last row and
        // column.
        for (i32 y : {0, 255, 256, 269})
            for (i32 x : {0, 255, 256, 299})
                ASSERT_EQ(pixel(out, x, y), pixel(*c.exact, x, y) | 0xFF000000u)
                    << c.ratio << " at " << x << "," << y;
    }
    MixTextures(out, a, b, 100);
    for (i32 y : {3, 260})
        for (i32 x : {5, 290}) {
            const u32 pa1 = pixel(a, x, y), pb1 = pixel(b, x, y), po = pixel(out, x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const u32 ca = (pa1 >> shift) & 0xFF, cb = (pb1 >> shift) & 0xFF;
                // Ratio 100 weighs a by 155 and b by 100, rounded to nearest: ca = 200 and cb = 50
                // give 36127 / 255 = 141.
                EXPECT_EQ((po >> shift) & 0xFF, (ca * 155 + cb * 100 + 127) / 255);
            }
            EXPECT_EQ(po >> 24, 255u);
        }
}

// The mix draws from the sources' render targets in bands, a partial one included, and fills the
// texture beyond the asked size white: the same pixels through the quad loops of the mix and
// through the general pipeline, in square power-of-two textures and in textures of the asked
// size.
TEST(TextureMixing, TheQuadLoopsMixAsTheGeneralPipelineDoes) {
    // Each texture shape is mixed once with the device's fast paths and once without, and the two
    // results must match.
    for (const bool powerOfTwo : {false, true}) {
        d3dDevice device;
        d3dResManager manager;
        d3dSurface a(&device, &manager, 300, 270, powerOfTwo);
        d3dSurface b(&device, &manager, 300, 270, powerOfTwo);
        std::mt19937 random(3);
        for (d3dSurface* s : {&a, &b}) {
            u8* p = s->Lock(nullptr);
            // Width and Height are the texture's own size, so the whole 512x512 power-of-two
            // texture is filled, padding included.
            for (i32 i = 0; i < s->Width() * s->Height() * 4; ++i)
                p[i] = static_cast<u8>(random());
        }
        std::vector<std::vector<u32>> results;
        for (const bool fast : {true, false}) {
            device.SetFastPaths(fast);
            d3dSurface out(&device, &manager, 300, 270, powerOfTwo);
            MixTextures(out, a, b, 77);
            const d3dTexture* target = out.RenderTarget();
            ASSERT_NE(target, nullptr);
            results.emplace_back(target->Row(0), target->Row(0) + target->Width() * target->Height());
            if (powerOfTwo) {
                // Points right of 300 and below 270 lie beyond the asked size and must be white.
                EXPECT_EQ(target->Row(100)[400], 0xFFFFFFFFu);
                EXPECT_EQ(target->Row(300)[100], 0xFFFFFFFFu);
            }
        }
        EXPECT_EQ(results[0], results[1]) << (powerOfTwo ? "power of two" : "asked size");
    }
}

// The blend samples the source's render target whole: one quad for a rectangle wider than the
// temporary target.
TEST(TextureMixing, BlendDrawsOneQuadAndOpacityZeroChangesNothing) {
    d3dDevice device;
    d3dResManager manager;
    d3dSurface source(&device, &manager, 300, 10, false), dest(&device, &manager, 400, 40, false);
    source.ColorFill(nullptr, 0xFF, 0xFF, 0, 0);
    dest.ColorFill(nullptr, 0xFF, 0, 0, 0xFF);
    const Rect all{0, 0, 300, 10};
    // Opacity 0 must leave the blue destination untouched and the copies level.
    dest.BlendTexture(source, all, 50, 20, 0);
    dest.Sync();
    EXPECT_EQ(dest.SystemTexture()->Row(25)[100], 0xFF0000FFu);
    EXPECT_EQ(dest.GetSyncState(), d3dSurface::kSynced);

    const u64 draws = device.Stats().draws;
    dest.BlendTexture(source, all, 50, 20, 128);
    // One draw covers the whole 300-wide source rectangle.
    EXPECT_EQ(device.Stats().draws - draws, 1u);
    EXPECT_EQ(dest.GetSyncState(), d3dSurface::kTargetNewer);
    dest.Sync();
    const auto at = [&](i32 x, i32 y) { return dest.SystemTexture()->Row(y)[x]; };
    // The blended area spans x 50 to 349 and y 20 to 29; its colour splits the 255 into 0x80 red
    // and 0x7F blue.
    EXPECT_EQ(at(50, 20), 0xBF80007Fu);
    EXPECT_EQ(at(349, 29), 0xBF80007Fu);
    // Points just right of, left of and below the area stay blue.
    EXPECT_EQ(at(350, 29), 0xFF0000FFu);
    EXPECT_EQ(at(49, 20), 0xFF0000FFu);
    EXPECT_EQ(at(100, 30), 0xFF0000FFu);
}

TEST(d3dVertex, GetsItsBufferOnceTheDeviceIsKnown) {
    d3dResManager manager;
    // Without a device the buffer is not made and the vertex object does not register.
    d3dVertex quad(nullptr, &manager, 4);
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_EQ(quad.GetBuffer(), nullptr);
    d3dDevice device;
    // SetDevice gives it a buffer but no registration: only the object built with a device is
    // counted.
    quad.SetDevice(&device);
    EXPECT_NE(quad.GetBuffer(), nullptr);
    // Four vertices take 112 bytes, 28 each.
    EXPECT_EQ(quad.MemorySize(), 112u);
    d3dVertex registered(&device, &manager, 6);
    EXPECT_EQ(manager.Count(), 1u);
}

}  // namespace
}  // namespace vosk
