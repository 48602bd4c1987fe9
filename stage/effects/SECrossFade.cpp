#include "stage/effects/SECrossFade.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/pixels/PixelRoutines.h"
#include "stage/effects/EffectStage.h"

namespace vosk {

namespace {

// The text cut at every ":"; a trailing one adds nothing, an empty text is one empty name.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        if (colon == std::string::npos) {
            if (start < text.size() || names.empty()) names.push_back(text.substr(start));
            return names;
        }
        names.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// Below this level every channel that differs between the pictures is already pushed to 0 or
// 255 (a difference of 1 moves by 256), so the level need not fall further.
constexpr i32 kLowestLevel = -65536;

// A level below 0 carries the blend on past the "from" picture, away from the "to" one: each
// colour byte from + floor((to - from) x level / 256), held to 0..255, alpha 255.
void ExtrapolateRow(u8* out, const u8* from, const u8* to, i32 count, i32 level) {
    for (i32 i = 0; i < count * 4; ++i) {
        if (i % 4 == 3) {
            out[i] = 255;
            continue;
        }
        const i64 moved = (static_cast<i64>(to[i]) - from[i]) * level >> 8;
        out[i] = static_cast<u8>(std::clamp<i64>(from[i] + moved, 0, 255));
    }
}

}  // namespace

void BlendCrossFade(ImageSurface* out, const ImageSurface& from, const ImageSurface& to,
                    i32 level) {
    // Pictures from the cache may be smaller than the screen: the blend keeps to what all three
    // share and leaves the rest as it was.
    const i32 width = std::min({out->GetWidth(), from.GetWidth(), to.GetWidth()});
    const i32 height = std::min({out->GetHeight(), from.GetHeight(), to.GetHeight()});
    if (width <= 0 || out->GetBitsPerPixel() != 32 || from.GetBitsPerPixel() != 32 ||
        to.GetBitsPerPixel() != 32)
        return;
    const auto fade = level < 0 ? ExtrapolateRow : ActivePixelRoutines().fade_8888_8888_8888;
    const i32 amount = std::min(level, 255);
    for (i32 y = 0; y < height; ++y)
        fade(out->PixelAddress(0, y), from.PixelAddress(0, y), to.PixelAddress(0, y), width,
             amount);
}

void SECrossFade::Cursor::Step(size_t count) {
    if (forward) {
        index += 1;
        if (index >= count) {
            index = index >= 2 ? index - 2 : 0;
            forward = false;
        }
    } else if (index == 0) {
        index = std::min<size_t>(1, count - 1);
        forward = true;
    } else {
        index -= 1;
    }
}

SECrossFade::SECrossFade(const EffectServices& services, const std::string& text, i32 levelStep,
                         i32 interval)
    : ScreenEffect(services), ownPictures_(true) {
    Setup(text, levelStep, interval);
}

SECrossFade::SECrossFade(const EffectServices& services, const std::string& text, i32 levelStep,
                         i32 interval, InStage)
    : ScreenEffect(services), ownPictures_(false) {
    Setup(text, levelStep, interval);
}

SECrossFade::~SECrossFade() {
    if (ownPictures_ && Services().stage) Services().stage->CoverStage(false);
}

void SECrossFade::Setup(const std::string& text, i32 levelStep, i32 interval) {
    for (const std::string& name : SplitNames(text)) LoadPicture(name);
    levelStep_ = levelStep;
    interval_ = interval;
    from_ = Cursor{0, true};
    to_ = Cursor{1, true};
    active_ = pictures_.size() >= 2;
    if (!active_) Services().Log("Cross fade \"" + text + "\" needs two pictures that load.");
}

void SECrossFade::LoadPicture(const std::string& name) {
    const ImageSurface* cached =
        Services().findBackground ? Services().findBackground(name) : nullptr;
    auto picture = std::make_unique<ImageSurface>();
    bool loaded = false;
    if (cached && cached->IsReady())
        loaded = picture->CopyFrom(cached);
    else if (!name.empty() && Services().loadBackground)
        loaded = Services().loadBackground(picture.get(), name) && picture->IsReady();
    if (loaded && picture->GetBitsPerPixel() == 32) {
        pictures_.push_back(std::move(picture));
        return;
    }
    if (!name.empty()) Services().Log("Cross fade picture \"" + name + "\" is missing.");
}

ImageSurface* SECrossFade::Target() {
    if (ownPictures_) return DrawSurface();
    ImageSurface* stage = Services().stage ? Services().stage->DrawableStagePicture() : nullptr;
    if (!stage || !stage->IsReady()) return nullptr;
    stage->SetName(pictures_[to_.index]->GetName());
    return stage;
}

void SECrossFade::Update(u32 now) {
    if (!DrawSurface() || !active_ || static_cast<i64>(now) == lastClock_) return;
    const i64 step = lastClock_ < 0 ? 1 : std::llabs(static_cast<i64>(now) - lastClock_);
    // The first step counts whatever the interval: held to it, its single tick would never
    // reach an interval above 1 and the fade would never start.
    if (lastClock_ >= 0 && step < interval_) return;
    elapsed_ += step;
    lastClock_ = now;
    ImageSurface* target = Target();
    if (!target) return;
    if (level_ < 255) {
        BlendCrossFade(target, *pictures_[from_.index], *pictures_[to_.index], level_);
    } else {
        level_ = 0;
        from_.Step(pictures_.size());
        to_.Step(pictures_.size());
    }
    // A negative step never reaches the next picture: the level keeps falling, the blend
    // moving ever further from it.
    level_ = static_cast<i32>(
        std::clamp<i64>(static_cast<i64>(level_) + levelStep_, kLowestLevel, INT32_MAX));
    Show();
}

void SECrossFade::Show() {
    if (ownPictures_) {
        Invalidate(nullptr);
        return;
    }
    Services().stage->ShowStagePicture();
    Invalidate(nullptr);
}

}  // namespace vosk
