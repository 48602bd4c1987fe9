#include "graphics/pictures/SqzPlayer.h"

#include <chrono>
#include <cmath>

#include "graphics/GraphicsClock.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/SqzAnimation.h"

namespace vosk {
namespace {

constexpr std::chrono::milliseconds kWaitLimit{1000};

// Frame numbers are taken modulo the count; a negative number counts back from the end.
i32 FrameModulo(i64 frame, u32 count) {
    const i64 n = static_cast<i64>(count);
    return static_cast<i32>(((frame % n) + n) % n);
}

// Shows the back buffer when it holds a decoded frame that was not shown yet; flipping without
// one would bring back the frame shown before.
void ShowDecoded(ImageSurface& surface, SqzAnimation& animation) {
    if (!animation.TakeFreshFrame()) return;
    surface.Flip();
}

// The timed (or per-screen-frame) advance of the wanted frame. False when it is not time yet.
bool AdvanceByClock(ImageSurface& surface, SqzAnimation& animation) {
    const GraphicsClock& clock = GetGraphicsClock();
    const i32 screenFrame = static_cast<i32>(clock.ScreenFrame());
    if (screenFrame == surface.GetLastScreenFrame()) return false;
    i64 wanted = animation.WantedFrame();
    if (animation.MsPerFrame() == 0.0) {
        wanted += 1;
    } else {
        const u32 now = clock.Ticks();
        const double t = static_cast<double>(now - animation.LastClock()) * clock.MsPerTick() +
                         animation.Remainder();
        const double frames = std::trunc(t / animation.MsPerFrame());
        if (!(frames >= 1.0)) return false;
        animation.SetRemainder(std::fmod(t, animation.MsPerFrame()));
        animation.SetLastClock(now);
        wanted += static_cast<i64>(std::fmod(frames, static_cast<double>(animation.FrameCount())));
    }
    ShowDecoded(surface, animation);
    surface.SetLastScreenFrame(screenFrame);
    animation.SetWantedFrame(FrameModulo(wanted, animation.FrameCount()));
    return true;
}

}  // namespace

bool LoadSqz(ImageSurface& surface, FileReader& reader) {
    std::string name = reader.GetName();
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    name += ".sqz";
    if (!reader.OpenEntry(name)) return false;
    return ReadSqz(surface, reader);
}

bool ReadSqz(ImageSurface& surface, FileReader& reader) {
    if (!surface.GetAnimate()) return false;
    const u32 size = reader.GetSize();
    auto file = std::make_unique<MemBlock>(size, kMemVirtual);
    if (file->empty()) return false;
    u32 got = 0;
    while (got < size) {
        const i32 n = reader.Read(file->data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    if (got < size) return false;
    if (!SqzAnimation::HasMagic(file->data(), size)) return true;
    return AttachSqz(surface, std::move(file));
}

bool AttachSqz(ImageSurface& surface, std::unique_ptr<MemBlock> file) {
    auto animation = SqzAnimation::FromFile(std::move(file));
    if (!animation || !surface.AttachAnimation(std::move(animation))) return false;
    StartDecodeThread(surface);
    return true;
}

void StartDecodeThread(ImageSurface& surface) {
    if (SqzAnimation* animation = surface.Animation())
        animation->StartDecode(surface, GetGraphicsClock().Ticks());
}

bool PollSqzFrame(ImageSurface& surface, i32 request) {
    SqzAnimation* animation = surface.Animation();
    if (!animation || !animation->IsIdle()) return false;
    if (animation->FramesPerSecond() < 0) {
        if (request == kSqzKeepFrame) return true;
        const i32 frame = FrameModulo(request, animation->FrameCount());
        if (frame == animation->DecodedFrame()) return true;
        animation->SetWantedFrame(frame);
    } else if (!AdvanceByClock(surface, *animation)) {
        return false;
    }
    StartDecodeThread(surface);
    return true;
}

i32 WaitSqzDecode(ImageSurface& surface, i32 frame) {
    SqzAnimation* animation = surface.Animation();
    // A still picture answers at once: no worker will ever decode a frame for it, so waiting for
    // one first would only hold the script for the whole second. An animation whose frame failed
    // to decode answers at once too (both waits end as soon as the worker has ended): the worker
    // does not come back, so the animation stays frozen on its shown frame for good, no wait
    // can bring a frame, and every later request would hold the script a second for nothing.
    if (!animation || !animation->WaitIdle(kWaitLimit)) return -1;
    if (animation->FramesPerSecond() < 0) {
        if (frame != kSqzKeepFrame) {
            const i32 wanted = FrameModulo(frame, animation->FrameCount());
            if (wanted != animation->DecodedFrame()) {
                animation->SetWantedFrame(wanted);
                StartDecodeThread(surface);
            }
        }
    } else {
        if (!AdvanceByClock(surface, *animation)) return -1;
        StartDecodeThread(surface);
    }
    if (!animation->WaitIdle(kWaitLimit)) return -1;
    ShowDecoded(surface, *animation);
    return animation->DecodedFrame();
}

}  // namespace vosk
