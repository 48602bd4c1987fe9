/*
 * Pins the volume laws. PercentToAttenuation maps percent to attenuation in hundredths of a
 * decibel, with -10000 as silence. PanToDirectSound maps -100 to 100 pan onto the same scale.
 * CSoundBuffer combines master volume, percent and mute into one attenuation, which it stores and
 * gives its output.
 */
#include <gtest/gtest.h>

#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/VolumeAttenuationTable.h"

namespace vosk {
namespace {

struct Row {
    i32 in;
    i32 out;
};

class VolumeTable : public ::testing::TestWithParam<Row> {};

TEST_P(VolumeTable, PercentToAttenuation) {
    // The rows fit 2000 × log10(percent / 100) cut toward zero, e.g. 2 → -3397.9 → -3397 and 99 →
    // -8.7 → -8; below 1 gives -10000 and above 100 gives 0.
    EXPECT_EQ(PercentToAttenuation(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Rows, VolumeTable,
                         ::testing::Values(Row{0, -10000}, Row{1, -4000}, Row{2, -3397},
                                           Row{10, -2000}, Row{25, -1204}, Row{50, -602},
                                           Row{99, -8}, Row{100, 0}, Row{-1, -10000},
                                           Row{-500, -10000}, Row{101, 0}, Row{1000, 0}));

TEST(VolumeTable, FallsStrictlyFromFullToSilence) {
    const auto& table = VolumeAttenuationTable();
    // Each entry lies above the one before, from -10000 at 0 to 0 at 100, so no two percents share
    // a value.
    for (int i = 1; i <= 100; ++i) EXPECT_LT(table[i - 1], table[i]) << i;
}

class PanLaw : public ::testing::TestWithParam<Row> {};

TEST_P(PanLaw, PanToDirectSound) {
    // Pan p takes the attenuation of 100 - |p| percent, negated and given p's sign: 99 → 1 percent
    // → -4000 → 4000, and -90 → 10 percent → -2000 → -2000.
    EXPECT_EQ(PanToDirectSound(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Rows, PanLaw,
                         ::testing::Values(Row{0, 0}, Row{50, 602}, Row{-50, -602}, Row{100, 10000},
                                           Row{-100, -10000}, Row{101, 10000}, Row{-101, -10000},
                                           Row{99, 4000}, Row{1, 8}, Row{-90, -2000}));

struct BufferVolumeCase {
    i32 master;
    i32 percent;
    bool muted;
    i32 attenuation;
};

class BufferVolume : public ::testing::TestWithParam<BufferVolumeCase> {};

TEST_P(BufferVolume, MasterPercentAndMuteAreApplied) {
    const BufferVolumeCase c = GetParam();
    CSoundDevice device;
    ASSERT_TRUE(device.InitWithoutOutput());
    CSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, 44100, 2));
    // A fresh buffer starts at attenuation 0, full volume.
    EXPECT_EQ(buffer.GetAttenuation(), 0);
    buffer.SetMasterVolume(c.master);
    buffer.SetMuted(c.muted);
    // Master and percent combine: 50 and 100 give -602, and 50 and 50 give -1204, the same as 25
    // percent alone. Mute and a negative master force -10000, and 250 percent clamps to 0.
    EXPECT_TRUE(buffer.SetVolume(c.percent));
    EXPECT_EQ(buffer.GetAttenuation(), c.attenuation);
    EXPECT_EQ(buffer.Output()->GetVolume(), c.attenuation);
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferVolume,
                         ::testing::Values(BufferVolumeCase{100, 0, false, -10000},
                                           BufferVolumeCase{100, 1, false, -4000},
                                           BufferVolumeCase{50, 100, false, -602},
                                           BufferVolumeCase{50, 50, false, -1204},
                                           BufferVolumeCase{100, 100, true, -10000},
                                           BufferVolumeCase{100, 250, false, 0},
                                           BufferVolumeCase{-5, 100, false, -10000}));

TEST(BufferVolume, NothingHappensUntilCreated) {
    CSoundBuffer buffer;
    // SetVolume before Create fails, and Create refuses a null or uninitialised device.
    EXPECT_FALSE(buffer.SetVolume(50));
    CSoundDevice notReady;
    EXPECT_FALSE(buffer.Create(&notReady, 44100, 2));
    EXPECT_FALSE(buffer.Create(nullptr, 44100, 2));
}

}  // namespace
}  // namespace vosk
