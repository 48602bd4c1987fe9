/*
 * Carries out the software device's resource copies, state setting, and loss and reset handling.
 * The device and every texture it creates share link_, which the destructor clears. Copy
 * operations check their arguments before looking at lost_; on a lost device they return success
 * without touching pixels. Except for GetRenderTargetData, which copies even then. Texture-stage
 * and render states are stored as plain values and read back through the getters, which is how
 * DecodeDrawState builds its draw state. Reset is refused while the link counts any default-pool
 * texture, and on success it restores the defaults set by ResetStates.
 */
#include "graphics/device/d3dDevice.h"

#include <algorithm>
#include <cstring>

namespace vosk {
namespace {

bool InsideTexture(const Rect& r, const d3dTexture& t) {
    // An empty rectangle counts as outside, so StretchRect refuses zero-size rectangles instead of
    // copying nothing.
    return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= t.Width() &&
           r.bottom <= t.Height();
}

Rect Whole(const d3dTexture& t) {
    return {0, 0, t.Width(), t.Height()};
}

// The rectangle must lie inside both textures; the callers here pass textures of equal size.
void CopyRows(const d3dTexture& from, d3dTexture& to, const Rect& r) {
    const size_t bytes = static_cast<size_t>(r.Width()) * 4;
    for (i32 y = r.top; y < r.bottom; ++y)
        std::memcpy(to.Row(y) + r.left, from.Row(y) + r.left, bytes);
}

}  // namespace

d3dDevice::d3dDevice(const d3dDeviceOptions& options)
    : options_(options), link_(std::make_shared<d3dDeviceLink>()) {
    link_->device = this;
    backBuffer_.reset(new d3dTexture(link_, std::max(options.backBufferWidth, 1),
                                     std::max(options.backBufferHeight, 1), kD3dUsageRenderTarget,
                                     d3dPool::Default, false));
    // This must come after the back buffer exists, so that render target 0 points at it.
    ResetStates();
}

d3dDevice::~d3dDevice() {
    // The back buffer goes while link_ still names this device; only then is the link cleared, so
    // any texture that outlives the device finds null.
    backBuffer_.reset();
    link_->device = nullptr;
}

void d3dDevice::ResetStates() {
    scissorOn_ = false;
    renderTarget_ = backBuffer_.get();
    textures_.fill(nullptr);
    // Stage 0 modulates the texture by the current colour and selects the texture's alpha; the
    // remaining stages are disabled. Blending is off, with One, Zero and Add, and both factors are
    // white.
    stages_[0] = {d3dTextureOp::Modulate,   d3dTextureArg::Texture, d3dTextureArg::Current,
                  d3dTextureOp::SelectArg1, d3dTextureArg::Texture, d3dTextureArg::Current};
    for (size_t i = 1; i < stages_.size(); ++i) {
        stages_[i] = {d3dTextureOp::Disable, d3dTextureArg::Texture, d3dTextureArg::Current,
                      d3dTextureOp::Disable, d3dTextureArg::Texture, d3dTextureArg::Current};
    }
    auto set = [this](d3dRenderState s, u32 v) { renderStates_[static_cast<size_t>(s)] = v; };
    set(d3dRenderState::AlphaBlendEnable, 0);
    set(d3dRenderState::SrcBlend, static_cast<u32>(d3dBlend::One));
    set(d3dRenderState::DestBlend, static_cast<u32>(d3dBlend::Zero));
    set(d3dRenderState::BlendOp, static_cast<u32>(d3dBlendOp::Add));
    set(d3dRenderState::SeparateAlphaBlendEnable, 0);
    set(d3dRenderState::SrcBlendAlpha, static_cast<u32>(d3dBlend::One));
    set(d3dRenderState::DestBlendAlpha, static_cast<u32>(d3dBlend::Zero));
    set(d3dRenderState::BlendOpAlpha, static_cast<u32>(d3dBlendOp::Add));
    set(d3dRenderState::TextureFactor, 0xFFFFFFFFu);
    set(d3dRenderState::BlendFactor, 0xFFFFFFFFu);
    inScene_ = false;
}

void d3dDevice::Forget(const d3dTexture* texture) {
    // A texture that goes away leaves render target 0 on the back buffer and no stage bound to it.
    if (renderTarget_ == texture) renderTarget_ = backBuffer_.get();
    for (d3dTexture*& bound : textures_) {
        if (bound == texture) bound = nullptr;
    }
}

d3dResult d3dDevice::CreateTexture(i32 width, i32 height, u32 usage, d3dPool pool,
                                   std::unique_ptr<d3dTexture>* texture) {
    if (!texture) return kD3dErrInvalidCall;
    // The output is emptied before validation, so any failed call leaves it null.
    texture->reset();
    if (width < 1 || height < 1 || width > options_.caps.maxTextureWidth ||
        height > options_.caps.maxTextureHeight)
        return kD3dErrInvalidCall;
    if ((usage & kD3dUsageRenderTarget) && pool != d3dPool::Default) return kD3dErrInvalidCall;
    texture->reset(new d3dTexture(link_, width, height, usage, pool, pool == d3dPool::Default));
    return kD3dOk;
}

d3dResult d3dDevice::UpdateTexture(d3dTexture* source, d3dTexture* destination) {
    if (!source || !destination || source->Pool() != d3dPool::SystemMem ||
        destination->Pool() != d3dPool::Default || source->IsLocked() ||
        source->Width() != destination->Width() || source->Height() != destination->Height())
        return kD3dErrInvalidCall;
    // Returning before ClearDirty keeps the dirty area, so an upload after the reset still copies
    // it.
    if (lost_) return kD3dOk;
    const Rect dirty = source->DirtyRect();
    if (!dirty.IsEmpty()) {
        CopyRows(*source, *destination, dirty);
        // Counts texels: for example, a 10 x 4 dirty area adds 40.
        stats_.texelsUploaded += static_cast<u64>(dirty.Width()) * dirty.Height();
    }
    source->ClearDirty();
    return kD3dOk;
}

// Works on a lost device as well: what the render target held stays readable until it is
// released, so a back-up before the reset loses nothing.
d3dResult d3dDevice::GetRenderTargetData(d3dTexture* renderTarget, d3dTexture* destination) {
    if (!renderTarget || !destination || renderTarget->Pool() != d3dPool::Default ||
        destination->Pool() != d3dPool::SystemMem || destination->IsLocked() ||
        renderTarget->Width() != destination->Width() ||
        renderTarget->Height() != destination->Height())
        return kD3dErrInvalidCall;
    CopyRows(*renderTarget, *destination, Whole(*renderTarget));
    stats_.texelsReadBack += static_cast<u64>(renderTarget->Width()) * renderTarget->Height();
    return kD3dOk;
}

d3dResult d3dDevice::StretchRect(d3dTexture* source, const Rect* sourceRect,
                                 d3dTexture* destination, const Rect* destRect, d3dFilter filter) {
    // Copying a texture onto itself and linear filtering are refused.
    if (!source || !destination || source == destination || source->Pool() != d3dPool::Default ||
        destination->Pool() != d3dPool::Default || filter == d3dFilter::Linear)
        return kD3dErrInvalidCall;
    const Rect s = sourceRect ? *sourceRect : Whole(*source);
    const Rect d = destRect ? *destRect : Whole(*destination);
    if (!InsideTexture(s, *source) || !InsideTexture(d, *destination)) return kD3dErrInvalidCall;
    if (lost_) return kD3dOk;
    // With equal sizes the copy is a plain row-by-row memcpy with no sampling.
    if (s.Width() == d.Width() && s.Height() == d.Height()) {
        const size_t bytes = static_cast<size_t>(s.Width()) * 4;
        for (i32 y = 0; y < s.Height(); ++y)
            std::memcpy(destination->Row(d.top + y) + d.left, source->Row(s.top + y) + s.left,
                        bytes);
        return kD3dOk;
    }
    // Nearest texel to each destination pixel's centre.
    for (i32 y = 0; y < d.Height(); ++y) {
        // sy = s.top + floor((2y + 1) x sH / (2 x dH)). Halving 8 rows into 2 gives y=0 -> 2 and
        // y=1 -> 6; doubling 4 rows into 8 gives y=0 -> 0 and y=7 -> 3. Because 2y + 1 < 2 x dH,
        // the result always stays below s.bottom, and 64-bit products keep large sizes from
        // overflowing.
        const i32 sy = s.top + static_cast<i32>((2 * static_cast<i64>(y) + 1) * s.Height() /
                                                (2 * static_cast<i64>(d.Height())));
        const u32* from = source->Row(sy);
        u32* to = destination->Row(d.top + y) + d.left;
        for (i32 x = 0; x < d.Width(); ++x) {
            const i32 sx = s.left + static_cast<i32>((2 * static_cast<i64>(x) + 1) * s.Width() /
                                                     (2 * static_cast<i64>(d.Width())));
            to[x] = from[sx];
        }
    }
    return kD3dOk;
}

d3dResult d3dDevice::ColorFill(d3dTexture* surface, const Rect* rect, u32 color) {
    if (!surface || surface->Pool() != d3dPool::Default) return kD3dErrInvalidCall;
    // Unlike StretchRect, the rectangle is clipped to the surface rather than refused; if nothing
    // is left after clipping, the call succeeds and draws nothing.
    Rect r = rect ? *rect : Whole(*surface);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, surface->Width());
    r.bottom = std::min(r.bottom, surface->Height());
    if (lost_ || r.IsEmpty()) return kD3dOk;
    for (i32 y = r.top; y < r.bottom; ++y)
        std::fill(surface->Row(y) + r.left, surface->Row(y) + r.right, color);
    return kD3dOk;
}

d3dResult d3dDevice::SetRenderTarget(u32 index, d3dTexture* target) {
    // Only slot 0 exists, and its target must be a default-pool texture with render-target usage.
    if (index != 0 || !target || !(target->Usage() & kD3dUsageRenderTarget) ||
        target->Pool() != d3dPool::Default)
        return kD3dErrInvalidCall;
    renderTarget_ = target;
    return kD3dOk;
}

d3dTexture* d3dDevice::GetRenderTarget(u32 index) const {
    return index == 0 ? renderTarget_ : nullptr;
}

d3dResult d3dDevice::Clear(u32 color) {
    // The scissor rectangle goes through ColorFill, so a scissor reaching past the target is
    // clipped, not refused.
    return ColorFill(renderTarget_, scissorOn_ ? &scissor_ : nullptr, color);
}

void d3dDevice::SetScissorRect(const Rect* rect) {
    // Passing null only turns the scissor off; scissor_ keeps its old value.
    scissorOn_ = rect != nullptr;
    if (rect) scissor_ = *rect;
}

d3dResult d3dDevice::BeginScene() {
    // A nested BeginScene, and an EndScene outside a scene, are both refused.
    if (inScene_) return kD3dErrInvalidCall;
    inScene_ = true;
    return kD3dOk;
}

d3dResult d3dDevice::EndScene() {
    if (!inScene_) return kD3dErrInvalidCall;
    inScene_ = false;
    return kD3dOk;
}

d3dResult d3dDevice::SetTexture(u32 stage, d3dTexture* texture) {
    if (stage >= kStages) return kD3dErrInvalidCall;
    // Null unbinds the stage; the texture's pool and usage are not checked here.
    textures_[stage] = texture;
    return kD3dOk;
}

d3dResult d3dDevice::SetTextureStageState(u32 stage, d3dStageState state, u32 value) {
    if (stage >= kStages) return kD3dErrInvalidCall;
    d3dStageSetup& s = stages_[stage];
    const bool isOp = state == d3dStageState::ColorOp || state == d3dStageState::AlphaOp;
    // Values are checked only against the last enumerator of their kind; both casts below are
    // made, but each case uses only the one that fits it.
    if (isOp && value > static_cast<u32>(d3dTextureOp::BlendCurrentAlpha))
        return kD3dErrInvalidCall;
    if (!isOp && value > static_cast<u32>(d3dTextureArg::TFactor)) return kD3dErrInvalidCall;
    const auto op = static_cast<d3dTextureOp>(value);
    const auto arg = static_cast<d3dTextureArg>(value);
    switch (state) {
        case d3dStageState::ColorOp:
            s.colorOp = op;
            break;
        case d3dStageState::ColorArg1:
            s.colorArg1 = arg;
            break;
        case d3dStageState::ColorArg2:
            s.colorArg2 = arg;
            break;
        case d3dStageState::AlphaOp:
            s.alphaOp = op;
            break;
        case d3dStageState::AlphaArg1:
            s.alphaArg1 = arg;
            break;
        case d3dStageState::AlphaArg2:
            s.alphaArg2 = arg;
            break;
    }
    return kD3dOk;
}

u32 d3dDevice::GetTextureStageState(u32 stage, d3dStageState state) const {
    // An invalid stage reads as 0, which is the ordinal of Disable and of Diffuse.
    if (stage >= kStages) return 0;
    const d3dStageSetup& s = stages_[stage];
    switch (state) {
        case d3dStageState::ColorOp:
            return static_cast<u32>(s.colorOp);
        case d3dStageState::ColorArg1:
            return static_cast<u32>(s.colorArg1);
        case d3dStageState::ColorArg2:
            return static_cast<u32>(s.colorArg2);
        case d3dStageState::AlphaOp:
            return static_cast<u32>(s.alphaOp);
        case d3dStageState::AlphaArg1:
            return static_cast<u32>(s.alphaArg1);
        case d3dStageState::AlphaArg2:
            return static_cast<u32>(s.alphaArg2);
    }
    return 0;
}

d3dResult d3dDevice::SetRenderState(d3dRenderState state, u32 value) {
    const auto index = static_cast<size_t>(state);
    if (index >= renderStates_.size()) return kD3dErrInvalidCall;
    const bool isBlend = state == d3dRenderState::SrcBlend || state == d3dRenderState::DestBlend ||
                         state == d3dRenderState::SrcBlendAlpha ||
                         state == d3dRenderState::DestBlendAlpha;
    const bool isOp = state == d3dRenderState::BlendOp || state == d3dRenderState::BlendOpAlpha;
    // Only the blend and blend-op states are range-checked; the factor states and the enable flags
    // accept any u32.
    if (isBlend && value > static_cast<u32>(d3dBlend::InvDestColor)) return kD3dErrInvalidCall;
    if (isOp && value > static_cast<u32>(d3dBlendOp::Overlay)) return kD3dErrInvalidCall;
    renderStates_[index] = value;
    return kD3dOk;
}

u32 d3dDevice::GetRenderState(d3dRenderState state) const {
    const auto index = static_cast<size_t>(state);
    return index < renderStates_.size() ? renderStates_[index] : 0;
}

d3dResult d3dDevice::SetFVF(u32 fvf) {
    // Only this vertex format is accepted, and nothing is stored.
    return fvf == kD3dFvfXyzrhwDiffuseTex1 ? kD3dOk : kD3dErrInvalidCall;
}

d3dResult d3dDevice::TestCooperativeLevel() const {
    return lost_ ? kD3dErrDeviceNotReset : kD3dOk;
}

void d3dDevice::LoseDevice() {
    lost_ = true;
}

d3dResult d3dDevice::Reset() {
    // Success also returns render target 0 to the back buffer and unbinds every stage's texture
    // through ResetStates; it works on a device that is not lost as well.
    if (link_->defaultPoolTextures > 0) return kD3dErrInvalidCall;
    lost_ = false;
    ResetStates();
    ++stats_.resets;
    return kD3dOk;
}

d3dResult d3dDevice::Present() const {
    // Only reports loss; nothing is copied to a screen.
    return lost_ ? kD3dErrDeviceLost : kD3dOk;
}

}  // namespace vosk
