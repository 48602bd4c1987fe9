/*
 * Turns a ring of 16-bit samples into 21 band levels and draws 20 of them as bars. Analyse drives
 * it: SetupTransform windows the samples and runs the transform, preparing the arrays on first
 * use. SetupBands then lays out the bands if needed and steps each one toward its level. Draw
 * reads only the band state.
 */
#include "ui/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "graphics/pictures/ImageSurface.h"

namespace vosk {
namespace {

constexpr int kN = kSineTransformLength;
// Scales 16-bit samples into the transform so that a full-scale tone is near 0 dB.
constexpr double kSampleScale = 2.9802322387695312e-08;  // 2^-25
constexpr u32 kMeterColour = 0x644B32;                   // COLORREF: red 50, green 75, blue 100
constexpr u32 kMeterAlpha = 100;
constexpr u32 kPeakPixel = 0xFFFFFFFF;
constexpr i32 kBarWidth = 6;
constexpr i32 kBarPitch = 8;

// Band edges grow geometrically: the exponent runs from 1/parameter at step 0 to about 1 at the
// last step. With parameter 5, step 0 gives 4096^0.2, about 5.3, so bin 5, and step 1 gives bin 7.
i32 BinAt(double parameter, int step) {
    const double exponent = 1 / parameter + step * (1 - 1 / parameter) / LevelMeter::kBandCount;
    return static_cast<i32>(std::pow(static_cast<double>(kN), exponent));
}

void PutPixel(ImageSurface& surface, i32 x, i32 y, u32 value) {
    if (u8* p = surface.PixelAddress(x, y)) std::memcpy(p, &value, sizeof value);
}

}  // namespace

void LevelMeter::Analyse(const u8* ring, i32 ringSize, i32 ticks) {
    if (!ring || ringSize < kRingBytes) return;
    SetupTransform(ring);
    SetupBands(ticks, kBandParameter, kFloorDb);
}

void LevelMeter::Prepare() {
    transform_.assign(kN, 0.0);
    window_.resize(kN / 2);
    // Only the rising half of the sine window is stored; SetupTransform mirrors it for the second
    // half.
    for (int i = 0; i < kN / 2; ++i)
        window_[i] = std::sin((i + 0.5) * std::numbers::pi / kN) * kSampleScale;
    ip_.fill(0);
    table_.assign(SpectrumTable().size(), 0.0);
}

void LevelMeter::SetupTransform(const u8* ring) {
    if (transform_.size() != static_cast<size_t>(kN)) Prepare();
    const auto sample = [ring](int i) {
        // Low byte first, then read as signed: bytes 0x00, 0x80 give -32768.
        return static_cast<double>(static_cast<i16>(ring[2 * i] | (ring[2 * i + 1] << 8)));
    };
    constexpr int half = kN / 2;
    for (int j = 0; j < half; ++j) {
        transform_[j] = sample(j) * window_[j];
        transform_[half + j] = sample(half + j) * window_[half - 1 - j];
    }
    SineTransform4096(transform_.data(), ip_.data(), table_.data());
    transform_[0] = 0;
    transform_[1] = 0;
}

void LevelMeter::LayOutBands(double parameter) {
    bandParameter_ = parameter;
    bandCount_ = kBandCount;
    for (int i = 0; i < kBandCount; ++i) {
        Band& band = bands_[static_cast<size_t>(i)];
        band = Band{};
        band.firstBin = BinAt(parameter, i);
        band.endBin = BinAt(parameter, i + 1);
        // Steps that round to the same bin still get one bin each, and the end never passes kN.
        if (band.endBin == band.firstBin) ++band.endBin;
        band.endBin = std::min(band.endBin, kN);
    }
}

i32 LevelMeter::BandLevel(const Band& band, double floorDb) const {
    double loudest = 0;
    const i32 first = std::clamp(band.firstBin, 0, kN);
    const i32 end = std::clamp(band.endBin, first, kN);
    for (i32 k = first; k < end && static_cast<size_t>(k) < transform_.size(); ++k)
        loudest = std::max(loudest, std::abs(transform_[static_cast<size_t>(k)]));
    // Squared magnitude in decibels; silence becomes a huge negative value that the clamp turns
    // into the floor. The level maps 0 dB to 74 and the floor to 0: with a floor of -50, -25 dB
    // gives 37.
    double db = loudest > 0 ? 10 * std::log10(loudest * loudest) : -1000000.0;
    db = std::clamp(db, floorDb, 0.0);
    return static_cast<i32>(kMaxLevel - db * kMaxLevel / floorDb);
}

// Bar and hold both drop by the elapsed ticks, and the peak falls only once its hold has run out.
// The bar then jumps up to the new level if that is higher: height 40, 3 ticks and level 50 give
// 50, while level 20 gives 37. A peak the bar overtakes follows it with a fresh hold.
void LevelMeter::StepBand(Band& band, i32 level, i32 ticks) {
    band.height -= ticks;
    band.peakHold -= ticks;
    if (band.peakHold <= 0) {
        band.peakHold = 0;
        band.peak -= ticks;
    }
    band.height = std::clamp(std::max(band.height, 0), level, kMaxLevel);
    if (band.peak < band.height) {
        band.peak = band.height;
        band.peakHold = kPeakHoldTicks;
    }
}

void LevelMeter::SetupBands(i32 ticks, double parameter, double floorDb) {
    // bandCount_ starts at 0, so the first call always lays the bands out.
    if (bandCount_ != kBandCount || bandParameter_ != parameter) LayOutBands(parameter);
    // A floor of 0 dB or above would divide by zero or invert the scale.
    if (!(floorDb < 0)) floorDb = kFloorDb;
    for (Band& band : bands_) StepBand(band, BandLevel(band, floorDb), ticks);
}

void LevelMeter::Draw(ImageSurface& overlay, const ImageSurface& strip) const {
    overlay.Fill(&kArea, kMeterColour, kMeterAlpha);
    const i32 bottom = kArea.bottom;
    for (int i = 0; i < kDrawnBars; ++i) {
        const Band& band = bands_[static_cast<size_t>(i)];
        const i32 left = kArea.left + kBarPitch * i;
        // Bars are 6 pixels wide every 8, so 20 bars fill the 160-pixel width. A full bar covers
        // the lowest 74 rows, and a peak of 74 puts its mark on the top row.
        for (i32 y = bottom - band.height; y < bottom; ++y) {
            // Row y shows the strip's row at the same height in the meter.
            const i32 stripRow = y - kArea.top;
            if (stripRow < 0 || stripRow >= strip.GetHeight() || strip.GetWidth() < 1) continue;
            const u32 colour = strip.GetPixel(0, stripRow);
            for (i32 x = left; x < left + kBarWidth; ++x) PutPixel(overlay, x, y, colour);
        }
        for (i32 x = left; x < left + kBarWidth; ++x)
            PutPixel(overlay, x, bottom - 1 - band.peak, kPeakPixel);
    }
}

}  // namespace vosk
