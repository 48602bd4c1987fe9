#pragma once
// Stand-ins for device textures: a CPU copy whose pitch is wider than its rows (as device
// textures may have), counting the fills the device is asked to do.
#include <memory>
#include <vector>

#include "graphics/pictures/SurfaceTexture.h"

namespace vosk::picturetest {

class FakeTexture : public SurfaceTexture {
  public:
    FakeTexture(i32 w, i32 h)
        : w_(w), h_(h), pitch_(w * 4 + 12), bytes_(static_cast<size_t>(pitch_) * h, 0) {}
    i32 Width() const override { return w_; }
    i32 Height() const override { return h_; }
    u8* Lock(i32* pitch) override {
        ++locks;
        locked_ = true;
        *pitch = pitch_;
        return bytes_.data();
    }
    void Unlock() override { locked_ = false; }
    bool IsLocked() const override { return locked_; }
    void Fill(const Rect& rect, u32 pixel) override {
        ++fills;
        lastFill = rect;
        lastPixel = pixel;
    }
    // The stand-in has no device to draw on: the blitters draw through the CPU copy.
    bool BlendFrom(SurfaceTexture&, const Rect&, i32, i32, i32) override { return false; }
    bool CopyFrom(SurfaceTexture&, const Rect&, i32, i32) override { return false; }
    int fills = 0;
    int locks = 0;
    Rect lastFill;
    u32 lastPixel = 0;

  private:
    i32 w_, h_, pitch_;
    std::vector<u8> bytes_;
    bool locked_ = false;
};

class FakeTextureProvider : public SurfaceTextureProvider {
  public:
    std::unique_ptr<SurfaceTexture> CreateTexture(i32 w, i32 h) override {
        auto t = std::make_unique<FakeTexture>(w, h);
        last = t.get();
        return t;
    }
    std::unique_ptr<SurfaceTexture> CopyTexture(SurfaceTexture& source) override {
        auto t = std::make_unique<FakeTexture>(source.Width(), source.Height());
        i32 from = 0, to = 0;
        const u8* s = source.Lock(&from);
        u8* d = t->Lock(&to);
        for (i32 y = 0; y < source.Height(); ++y)
            std::copy(s + y * from, s + y * from + source.Width() * 4, d + y * to);
        source.Unlock();
        t->Unlock();
        last = t.get();
        return t;
    }
    FakeTexture* last = nullptr;
};

// Installs a provider for the lifetime of the object.
class ScopedTextureProvider {
  public:
    explicit ScopedTextureProvider(SurfaceTextureProvider* p) { SetSurfaceTextureProvider(p); }
    ~ScopedTextureProvider() { SetSurfaceTextureProvider(nullptr); }
    ScopedTextureProvider(const ScopedTextureProvider&) = delete;
    ScopedTextureProvider& operator=(const ScopedTextureProvider&) = delete;
};

}  // namespace vosk::picturetest
