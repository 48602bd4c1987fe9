#pragma once
// The full-screen transition from the outgoing picture to the incoming one, in one of nineteen
// kinds: 0 cross fade, 1 rule fade, 2 zoom blur, 3-13 tile patterns, 14 corner wipe, 15 corner
// split, 16 top wipe, 17 left wipe, 18 rule wipe. Whoever starts it calls RunStep once a frame
// until it returns false; each drawn step writes the output picture (the screen) and presents it.
//
// Progress grows by `speed` units per 10 ticks of the host's transition clock. When the
// transition ends, however it ends, the output holds the incoming picture and the host is asked
// to invalidate the whole screen so that the next composition redraws it from the layers.
#include <functional>
#include <memory>
#include <vector>

#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

// What the transition needs of its surroundings; empty slots do nothing (ticks and rand give 0).
struct TransitionHost {
    std::function<u32()> ticks;           // the transition clock
    std::function<i32()> drawInterval;    // ticks between drawn steps
    std::function<void()> invalidateAll;  // the whole screen to be composed again
    std::function<void()> composeAndPresent;
    std::function<void()> present;  // the output shown again without composing
    std::function<i32()> rand;      // 0..32767 (random tile patterns)
};

class ScreenTransition {
  public:
    static constexpr i32 kKindCount = 19;

    ScreenTransition();
    ~ScreenTransition();
    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

    void SetHost(TransitionHost host);
    const TransitionHost& GetHost() const { return host_; }
    // Not owned; `output` is the presented screen picture.
    void SetPictures(ImageSurface* from, ImageSurface* to, ImageSurface* output);
    ImageSurface* From() const { return from_; }
    ImageSurface* To() const { return to_; }
    void SetKind(i32 kind) { kind_ = kind; }
    i32 GetKind() const { return kind_; }
    // Progress units per 10 ticks.
    void SetSpeed(i32 speed) { speed_ = speed; }
    // The rule image of kinds 1 and 18 (8 or 32 bits; of a 32-bit one the first byte of each
    // pixel counts). Whoever loads it inverts it first: low values change last in a rule fade.
    ImageSurface& Rule() { return *rule_; }
    const ImageSurface& Rule() const { return *rule_; }

    // Arms the transition when from, to and output are ready 32-bit pictures and output is at
    // least as large as each of the others; false (and nothing changes) otherwise.
    bool Start();
    // One step; true while it runs. `finish` ends it at once on the incoming picture.
    bool RunStep(bool finish);
    void Finish() { RunStep(true); }
    bool IsActive() const { return active_; }
    // Layers changed while it runs (animated pictures moved on): the next drawn step composes.
    void MarkLayersChanged() { layersChanged_ = true; }
    u32 GetProgress() const { return progress_; }

  private:
    u32 Ticks() const;
    bool Refuses() const;
    bool EndAtOnce();
    bool RunKind();
    bool FinishKind();
    bool CrossFade();
    bool RuleFade();
    bool ZoomBlur();
    void AverageZoomed(const ImageSurface& source, double factor);
    bool Tiles();
    bool Wipe();
    bool RuleWipe();
    bool HasRule() const;
    // The rule values of row y (null: outside the rule image) and their step.
    const u8* RuleRow(i32 y, i32* step) const;
    void CopyTo(const ImageSurface& source, Rect area);
    void FreeWork();

    TransitionHost host_;
    i32 kind_ = 0;
    // The zoom blur's work: one zoomed row and where its samples come from.
    std::vector<u32> zoomWork_;
    std::vector<i32> zoomColumns_, zoomRows_;
    ImageSurface* from_ = nullptr;
    ImageSurface* to_ = nullptr;
    std::unique_ptr<ImageSurface> rule_;
    ImageSurface* output_ = nullptr;
    std::vector<i32> tileTable_;
    std::vector<u8> ruleZeros_;
    bool done_ = false;
    bool active_ = false;
    bool layersChanged_ = false;
    i32 speed_ = 0;
    u32 startTicks_ = 0;
    i64 lastStepTime_ = -1;
    u32 progress_ = 0;
    u32 previousProgress_ = 0;
};

}  // namespace vosk
