#pragma once
// The device layer the Direct3D-style resources and the layer mixing run on: a software device
// with the subset of the Direct3D 9 model this engine uses, exact and deterministic, so it is
// also the reference the tests hold other paths to.
//
// What it models: textures in the default, managed and system-memory pools (d3dTexture), render
// target 0 with a back buffer of its own, colour fill, point-sampled stretch copies, uploads and
// read-backs between system memory and render targets, and screen-space quads
// (XYZRHW | DIFFUSE | TEX1 vertices) drawn through two texture stages and fixed-function
// blending. It also models device loss: after LoseDevice() the device answers "not reset" until
// Reset(), which, as in Direct3D, is refused while any default-pool texture is alive.
//
// Rasterisation rules: pixel centres lie at half coordinates, so a quad with whole-pixel corners
// covers exactly the pixels inside it (top-left rule) and texture coordinates 0..1 over a quad
// as large as the texture map texels one to one. Sampling is point sampling with coordinates
// clamped to the edge. A quad takes the diffuse colour of its first vertex. Channel products
// are rounded to nearest: round(a * b / 255).
#include <array>
#include <memory>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/device/d3dTexture.h"

namespace vosk {

// One transformed, lit vertex: 28 bytes.
struct d3dVertexTL {
    float x, y, z, rhw;
    u32 diffuse;  // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(d3dVertexTL) == 28);
inline constexpr u32 kD3dFvfXyzrhwDiffuseTex1 = 0x144;

enum class d3dTextureOp : u32 {
    Disable,
    SelectArg1,
    SelectArg2,
    Modulate,
    Add,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendCurrentAlpha,
};
enum class d3dTextureArg : u32 { Diffuse, Current, Texture, TFactor };
enum class d3dStageState : u32 { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2 };
// The operations and arguments of one texture stage.
struct d3dStageSetup {
    d3dTextureOp colorOp;
    d3dTextureArg colorArg1, colorArg2;
    d3dTextureOp alphaOp;
    d3dTextureArg alphaArg1, alphaArg2;
};

enum class d3dBlend : u32 {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};
// Overlay is a blend of this device's own, the software compositor's overlay blend: with
// a = floor(source alpha x blend-factor alpha / 255), a pixel with a = 0 is left as it is;
// otherwise each colour m = floor(source colour x a / 255) gives 2 x m x dest / 256 below 128 and
// 255 - (255 - dest) x (511 - 2m) / 256 from 128 on, and the destination alpha is kept. It
// uses no factors and no separate alpha blend.
enum class d3dBlendOp : u32 { Add, Subtract, RevSubtract, Min, Max, Overlay };
enum class d3dRenderState : u32 {
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendOp,
    SeparateAlphaBlendEnable,
    SrcBlendAlpha,
    DestBlendAlpha,
    BlendOpAlpha,
    TextureFactor,
    BlendFactor,
};
enum class d3dFilter { None, Point, Linear };
enum class d3dPrimitive { TriangleStrip };

struct d3dCaps {
    i32 maxTextureWidth = 8192;
    i32 maxTextureHeight = 8192;
    i32 maxTextureBlendStages = 8;
    bool canStretchRectFromTextures = true;
    bool linearMagFilter = true;
    bool linearMinFilter = true;
};

struct d3dDeviceOptions {
    d3dCaps caps;
    // Size of the device's own back buffer (render target 0 until another is set).
    i32 backBufferWidth = 1024;
    i32 backBufferHeight = 640;
};

// Counters for tests and benchmarks.
struct d3dDeviceStats {
    u64 draws = 0;
    u64 pixelsDrawn = 0;
    u64 texelsUploaded = 0;
    u64 texelsReadBack = 0;
    u64 resets = 0;
};

// Shared by the device and every texture it made, so a texture outliving its device is safe.
struct d3dDeviceLink {
    d3dDevice* device = nullptr;
    i32 defaultPoolTextures = 0;
};

class d3dDevice {
  public:
    static constexpr int kStages = 2;

    explicit d3dDevice(const d3dDeviceOptions& options = {});
    ~d3dDevice();
    d3dDevice(const d3dDevice&) = delete;
    d3dDevice& operator=(const d3dDevice&) = delete;

    const d3dCaps& GetDeviceCaps() const { return options_.caps; }
    // The link objects keep to find the device; its pointer is null once the device is gone.
    const std::shared_ptr<d3dDeviceLink>& Link() const { return link_; }

    // --- resources ---
    // One level, A8R8G8B8. Fails for sizes outside 1..the caps' limits; render targets must be
    // in the default pool.
    d3dResult CreateTexture(i32 width, i32 height, u32 usage, d3dPool pool,
                            std::unique_ptr<d3dTexture>* texture);
    // System-memory texture into a default-pool one of the same size: the source's dirty area.
    d3dResult UpdateTexture(d3dTexture* source, d3dTexture* destination);
    // Default-pool render target into a system-memory texture of the same size.
    d3dResult GetRenderTargetData(d3dTexture* renderTarget, d3dTexture* destination);
    // Between default-pool textures; null rectangles mean the whole texture. Point or no filter
    // only; rectangles must lie inside their textures.
    d3dResult StretchRect(d3dTexture* source, const Rect* sourceRect, d3dTexture* destination,
                          const Rect* destRect, d3dFilter filter);
    // Default-pool texture; null rectangle means the whole texture. Colour 0xAARRGGBB.
    d3dResult ColorFill(d3dTexture* surface, const Rect* rect, u32 color);

    // --- drawing ---
    d3dResult SetRenderTarget(u32 index, d3dTexture* target);
    // Render target 0 (the back buffer unless another is set). Not owned.
    d3dTexture* GetRenderTarget(u32 index) const;
    d3dTexture* GetBackBuffer() const { return backBuffer_.get(); }
    // Fills render target 0 with the colour (no depth or stencil buffer exists); with a scissor
    // rectangle set, only its part.
    d3dResult Clear(u32 color);
    // Draws and clears touch only the pixels inside the rectangle until it is taken away (null).
    // A quad keeps its geometry: each pixel it covers gets the same colour with or without the
    // scissor, so a picture can be drawn again in pieces.
    void SetScissorRect(const Rect* rect);
    const Rect* GetScissorRect() const { return scissorOn_ ? &scissor_ : nullptr; }
    d3dResult BeginScene();
    d3dResult EndScene();
    bool InScene() const { return inScene_; }
    d3dResult SetTexture(u32 stage, d3dTexture* texture);
    d3dResult SetTextureStageState(u32 stage, d3dStageState state, u32 value);
    u32 GetTextureStageState(u32 stage, d3dStageState state) const;
    d3dResult SetRenderState(d3dRenderState state, u32 value);
    u32 GetRenderState(d3dRenderState state) const;
    d3dResult SetFVF(u32 fvf);
    // Screen-space quads: a strip of 2 triangles whose corners form an axis-aligned rectangle,
    // in the order top-left, top-right, bottom-left, bottom-right. Anything else is refused.
    d3dResult DrawPrimitiveUP(d3dPrimitive type, u32 primitiveCount, const void* vertices,
                              u32 stride);

    // --- loss and reset ---
    d3dResult TestCooperativeLevel() const;
    // As if the display had been taken away: the device is "not reset" until Reset.
    void LoseDevice();
    // Refused while default-pool textures remain; restores the default states.
    d3dResult Reset();
    // Lost-device result of the frame's present.
    d3dResult Present() const;
    bool IsLost() const { return lost_; }
    i32 LiveDefaultPoolTextures() const { return link_->defaultPoolTextures; }

    // The tests' and benchmarks' views.
    const d3dDeviceStats& Stats() const { return stats_; }
    // Off: every quad goes through the general per-pixel pipeline.
    void SetFastPaths(bool on) { fastPaths_ = on; }
    bool FastPaths() const { return fastPaths_; }
    // Called by a texture that goes away, so no binding keeps pointing at it.
    void Forget(const d3dTexture* texture);

  private:
    struct Quad;
    void ResetStates();
    void DrawQuad(const Quad& quad);

    d3dDeviceOptions options_;
    std::shared_ptr<d3dDeviceLink> link_;
    std::unique_ptr<d3dTexture> backBuffer_;
    d3dTexture* renderTarget_ = nullptr;
    std::array<d3dTexture*, kStages> textures_{};
    std::array<d3dStageSetup, kStages> stages_{};
    std::array<u32, 10> renderStates_{};
    bool inScene_ = false;
    bool lost_ = false;
    bool scissorOn_ = false;
    Rect scissor_;
    bool fastPaths_ = true;
    d3dDeviceStats stats_;
    // Scratch rows of the quad drawing, kept from draw to draw so that drawing allocates only
    // when a quad is larger than every one before: the texel column and row of each pixel, and
    // a row of gathered texels.
    std::vector<i32> columns_, rows_;
    std::vector<u32> scratchRow_;
};

}  // namespace vosk
