#pragma once
// The music room's spectrum level meter: the last 4096 played 16-bit values under a sine window
// go through the 4096-point sine transform, 21 bands on a logarithmic scale of the bins take
// the loudest value each as a level of 0 (the floor, -50 dB) to 74 (0 dB), and bars fall by the
// elapsed ticks, rise at once to a new level and carry a peak mark that stays for 30 ticks.
// Twenty of the bars are drawn. The arrays are made once, on the first analysis.
#include <array>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "ui/SpectrumTransforms.h"

namespace vosk {

class ImageSurface;

class LevelMeter {
  public:
    static constexpr int kBandCount = 21;
    static constexpr int kDrawnBars = 20;
    static constexpr i32 kMaxLevel = 74;
    static constexpr i32 kPeakHoldTicks = 30;
    // The bytes of the sample ring the meter reads: 4096 values.
    static constexpr i32 kRingBytes = 2 * kSineTransformLength;
    static constexpr double kBandParameter = 5.0;
    static constexpr double kFloorDb = -50.0;
    // Where the meter is drawn in the overlay (right and bottom exclusive).
    static constexpr Rect kArea{760, 270, 920, 345};

    struct Band {
        i32 height = 0;
        i32 firstBin = 0;
        i32 endBin = 0;
        i32 peak = 0;
        i32 peakHold = 0;
    };

    // Reads the first kRingBytes bytes of `ring` as little-endian 16-bit values, windows and
    // transforms them and steps the bands by `ticks`. A ring shorter than that does nothing.
    void Analyse(const u8* ring, i32 ringSize, i32 ticks);
    // The transform of the windowed samples, a[0] and a[1] cleared.
    void SetupTransform(const u8* ring);
    // Levels of the transformed values; the band layout is remade when the parameter changes.
    void SetupBands(i32 ticks, double parameter, double floorDb);
    // Fills the meter's area of the overlay and draws the bars from the meter strip (column 0
    // gives the colour of each of the 75 rows) with their white peak marks.
    void Draw(ImageSurface& overlay, const ImageSurface& strip) const;

    const Band& GetBand(int index) const { return bands_[static_cast<size_t>(index)]; }
    bool IsPrepared() const { return !transform_.empty(); }

  private:
    void Prepare();
    void LayOutBands(double parameter);
    i32 BandLevel(const Band& band, double floorDb) const;
    static void StepBand(Band& band, i32 level, i32 ticks);

    std::vector<double> transform_;
    std::vector<double> window_;
    SpectrumIndexTable ip_{};
    std::vector<double> table_;
    double bandParameter_ = 0;
    int bandCount_ = 0;
    std::array<Band, kBandCount> bands_{};
};

}  // namespace vosk
