#include "stage/effects/WideScroll.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/TextToolkit.h"
#include "graphics/pictures/AlphaBlit.h"
#include "stage/effects/EffectStage.h"

namespace vosk {

namespace {

constexpr i32 kW = kEffectScreenWidth;
constexpr i32 kH = kEffectScreenHeight;

void DrawPart(ImageSurface* target, const ImageSurface& source, const Rect& part, i32 x,
              bool blend) {
    if (blend) {
        const Point at{x, 0};
        AlphaBlit(target, &source, &part, &at);
    } else {
        Blit(target, &source, &part, x, 0);
    }
}

// Where a picture drawn from `column` on, wrapping round its right edge once (DrawStrip), lands:
// screen columns [0, first) read the picture from `start`, [first, end) from its left edge.
struct StripColumns {
    StripColumns(i32 width, i64 column) {
        if (width <= 0) return;
        start = static_cast<i32>(((column % width) + width) % width);
        first = std::min(kW, width - start);
        end = first + std::min(kW - first, width);
    }
    i32 SourceColumn(i32 x) const { return x < first ? start + x : x - first; }
    i32 start = 0, first = 0, end = 0;
};

bool FillsScreen(const ImageSurface& picture) {
    return picture.GetBitsPerPixel() == 32 && picture.GetWidth() >= kW && picture.GetHeight() >= kH;
}

void DrawStrips(ImageSurface* target, const ImageSurface& far, i64 farColumn,
                const ImageSurface& near, i64 nearColumn) {
    const StripColumns farStrip(far.GetWidth(), farColumn);
    const StripColumns nearStrip(near.GetWidth(), nearColumn);
    const i32 nearRows = std::min(near.GetHeight(), kH);
    // Cut where either strip wraps or the near one ends: inside each piece both read straight on.
    std::array<i32, 5> cuts{0, farStrip.first, nearStrip.first, nearStrip.end, kW};
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const i32 left = cuts[i], right = cuts[i + 1];
        if (left >= right) continue;
        const i32 farX = farStrip.SourceColumn(left);
        i32 plainTop = 0;
        if (left < nearStrip.end && nearRows > 0) {
            AlphaBlitOnto(target, Rect{left, 0, right, nearRows}, &far, {farX, 0}, &near,
                          {nearStrip.SourceColumn(left), 0});
            plainTop = nearRows;
        }
        const Rect rest{farX, plainTop, farX + right - left, kH};
        if (plainTop < kH) Blit(target, &far, &rest, left, plainTop);
    }
}

// Both pictures are copied and blended straight into the effect layer's 32-bit rows (DrawStrips,
// DrawStrip), and those copies refuse rows of another depth and draw nothing: a greyscale PNG
// loads with 8 bits a pixel. Taken as it is, such a picture would leave the covered stage blank
// for the whole scroll, so its stand-in colour shows instead, and the log says the depth is wrong
// rather than that the picture is missing.
std::string WrongDepth(const ImageSurface& picture) {
    return "has " + std::to_string(picture.GetBitsPerPixel()) +
           " bits a pixel where the scroll draws only 32-bit pictures";
}

}  // namespace

WideScroll::WideScroll(const EffectServices& services) : ScreenEffect(services) {}

WideScroll::~WideScroll() {
    if (covering_ && Stage()) Stage()->CoverStage(false);
}

EffectStage* WideScroll::Stage() const {
    return Services().stage;
}

void WideScroll::DrawStrip(ImageSurface* target, const ImageSurface& source, i64 column,
                           bool blend) {
    const i32 width = source.GetWidth();
    const i32 height = std::min(source.GetHeight(), kH);
    if (!target || width <= 0 || height <= 0) return;
    const i32 sx = static_cast<i32>(((column % width) + width) % width);
    const i32 first = std::min(kW, width - sx);
    DrawPart(target, source, Rect{sx, 0, sx + first, height}, 0, blend);
    // The picture continues from its left edge; a picture narrower than the screen shows once
    // more at most, never read past its own width.
    if (first < kW)
        DrawPart(target, source, Rect{0, 0, std::min(kW - first, width), height}, first, blend);
}

double WideScroll::Swing(i64 counter, i32 period) {
    if (period == 0) return 0.0;
    const double phase = static_cast<double>(counter % period) / period;
    return std::sin(phase * 2 * std::numbers::pi);
}

bool WideScroll::StandsStill(const std::string& pictureName) {
    return EndsWithIgnoringAsciiCase(pictureName, "_fixed.png");
}

void WideScroll::ShowFault(ImageSurface* picture, u32 colorRef) {
    // A picture that cannot be had shows as a plain screen of its colour, so the fault is seen
    // and the scroll still runs; taken under no name, it lets the next stage try again.
    if (picture->Create(kW, kH, 32)) picture->Fill(nullptr, colorRef, 255);
}

void WideScroll::TakeFarPicture() {
    const std::string name = Stage()->StagePictureName();
    farName_.clear();
    const bool copied = !name.empty() && Stage()->CopyStagePicture(&far_);
    if (copied && far_.GetBitsPerPixel() == 32) {
        farName_ = name;
        return;
    }
    Log("Wide scroll: the stage picture \"" + name + "\" " +
        (copied ? WrongDepth(far_) : "cannot be loaded") + "; green stands in for it.");
    ShowFault(&far_, kFarFault);
}

void WideScroll::TakeNearPicture(const std::string& standName) {
    nearName_.clear();
    const bool copied = !standName.empty() && Stage()->BuildStandPicture(standName, &near_);
    if (copied && near_.GetBitsPerPixel() == 32) {
        nearName_ = standName;
        return;
    }
    Log("Wide scroll: the stand picture \"" + standName + "\" " +
        (copied ? WrongDepth(near_) : "is missing") + "; red stands in for it.");
    ShowFault(&near_, kNearFault);
}

void WideScroll::Update(u32 now) {
    if (!BeforeUpdate(now)) return;
    ImageSurface* target = DrawSurface();
    if (!target || static_cast<i64>(now) == lastTime_ || !running_) return;
    if (firstUpdate_) {
        firstUpdate_ = false;
        if (!Stage() || !Stage()->HasStage()) {
            Log("Wide scroll: there is no stage to scroll.");
            running_ = false;
            return;
        }
        LoadPictures();
        if (!Stage()->TopLeftOrigin()) baseX_ = near_.GetWidth() / 2;
        AfterFirstLoad();
        lastTime_ = -1;
        ticks_ = 1;
    } else if (!CountTime(now)) {
        return;
    }
    const i64 offset = static_cast<i64>(ScrollSpeed()) * ticks_ / 10;
    const i64 delta = offset - lastOffset_;
    // Until the first change large enough is drawn, the stage itself shows under the layer.
    if (std::llabs(delta) < LeastChange()) return;
    remainder_ += delta;
    lastOffset_ = offset;
    const i32 ratio = Ratio();
    if (ratio == 0) {
        if (!ratioLogged_) Log("Wide scroll: a ratio of 0 holds the far picture still.");
        ratioLogged_ = true;
        remainder_ = 0;
    } else if (std::llabs(remainder_) > ratio) {
        // A negative ratio moves the far picture against the near one.
        if (!FarStandsStill()) farX_ += remainder_ / ratio;
        remainder_ %= ratio;
    }
    Draw(target, NearStandsStill() ? baseX_ : baseX_ + offset);
    Pan(delta);
    AfterDraw();
    Stage()->CoverStage(true);
    covering_ = true;
    Invalidate(nullptr);
}

bool WideScroll::CountTime(u32 now) {
    const i64 step = lastTime_ < 0 ? 1 : std::llabs(static_cast<i64>(now) - lastTime_);
    if (lastTime_ >= 0 && step < Services().DrawInterval()) return false;
    ticks_ += step;
    lastTime_ = now;
    return true;
}

void WideScroll::Draw(ImageSurface* target, i64 nearX) {
    BeforeDraw();
    // The one pass over both pictures is the processor's: a destination drawn on the device
    // takes the far picture and then the near one, blended there.
    if (DrawsNear() && near_.GetBitsPerPixel() == 32 && !target->DrawnOnDevice() &&
        FillsScreen(*target) && FillsScreen(far_)) {
        DrawStrips(target, far_, farX_, near_, nearX);
    } else {
        // A far picture that does not fill the screen leaves no earlier frame behind it.
        if (far_.GetWidth() < kW || far_.GetHeight() < kH) target->Clear();
        DrawStrip(target, far_, farX_, false);
        if (DrawsNear()) DrawStrip(target, near_, nearX, true);
    }
    scrollPosition_ = static_cast<i32>(std::clamp<i64>(nearX, INT32_MIN, INT32_MAX));
}

}  // namespace vosk
