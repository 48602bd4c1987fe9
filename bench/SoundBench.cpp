// The sound output's costs beside the bare work they wrap, measured in the same run. Ten whole
// players (feeder threads decoding and writing, buffers, mixing) against ten bare ov_read decodes
// of the same streams, both in processor time of the whole process; our decoder against one bare
// ov_read; and the mixer alone with ten channels (the goal: under 1% of one core). Times are
// given per minute of audio; x_reference = our time / the reference's.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "core/TickClock.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/CVorbisPlayer.h"
#include "sound/OggMemorySource.h"
#include "sound/ovmem.h"
#include "support/MemoryReader.h"
#include "support/SoundFiles.h"

namespace vosk {
namespace {

constexpr u32 kRate = 44100;
// Twenty seconds of audio keep a run short; counters are scaled to a minute.
constexpr u32 kSeconds = 20;
constexpr double kPerMinute = 60.0 / kSeconds;
constexpr u32 kFrames = kRate * kSeconds;
constexpr u32 kPeriod = 1024;

// Something like music: a few drifting partials and a little noise, stereo.
std::vector<float> MusicLike(u32 frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    for (u32 i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double base = 220 + 30 * std::sin(t * 0.7);
        const double v = 0.3 * std::sin(2 * std::numbers::pi * base * t) +
                         0.15 * std::sin(2 * std::numbers::pi * base * 1.5 * t) +
                         0.1 * std::sin(2 * std::numbers::pi * base * 2.01 * t);
        out[2 * i] = static_cast<float>(v) + noise(rng);
        out[2 * i + 1] = static_cast<float>(v * 0.8) + noise(rng);
    }
    return out;
}

struct Fixture {
    Fixture() : ogg(test::EncodeVorbis(MusicLike(kFrames), 2, kRate, 0.4f, 77)) {}

    // The reference: the stream decoded whole by libvorbisfile, 4,096 bytes per call.
    void BareOvRead() const {
        OggMemorySource source{ogg.data(), ogg.size()};
        OggVorbis_File file;
        ov_open_callbacks(&source, &file, nullptr, 0, OggMemorySource::Callbacks());
        char buffer[4096];
        int section = 0;
        long total = 0;
        long n = 0;
        while ((n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) total += n;
        benchmark::DoNotOptimize(total);
        ov_clear(&file);
    }

    std::vector<u8> ogg;
};

const Fixture& Shared() {
    static const Fixture fixture;
    return fixture;
}

// Processor time per minute of audio: core_percent as a share of one core, x_realtime how many
// times faster than real time that is.
void SetRealTimeCounters(benchmark::State& state, double seconds) {
    const double perMinute = seconds * kPerMinute;
    state.counters["x_realtime"] = perMinute > 0 ? 60 / perMinute : 0;
    state.counters["core_percent"] = 100 * perMinute / 60;
}

// Ten channels as a scene has them: music and effects in stereo at 44.1 and 22.05 kHz, voices in
// mono, each refilled segment by segment as its feeder would (with made-up bytes: no decoding),
// mixed for the length of the stream. The mixer's share of the players' work below.
void BM_MixTenStreamingChannels(benchmark::State& state) {
    CSoundDevice device;
    VOSK_BENCH_REQUIRE(device.InitWithoutOutput());
    struct Format {
        i32 rate, channels;
    };
    const Format formats[10] = {{44100, 2}, {44100, 2}, {44100, 2}, {44100, 2}, {22050, 2},
                                {22050, 2}, {22050, 2}, {44100, 1}, {44100, 1}, {44100, 1}};
    std::vector<std::unique_ptr<CSoundBuffer>> buffers;
    std::vector<u8> segment(CSoundBuffer::kSegmentSize);
    std::mt19937 rng(5);
    for (u8& b : segment) b = static_cast<u8>(rng());
    for (const Format& format : formats) {
        auto buffer = std::make_unique<CSoundBuffer>();
        VOSK_BENCH_REQUIRE(buffer->Create(&device, format.rate, format.channels));
        buffer->SetVolume(60);
        buffer->SetPan(static_cast<i32>(buffers.size()) * 20 - 100);
        while (!buffer->HasStarted())
            buffer->WriteSegment(segment.data(), CSoundBuffer::kSegmentSize);
        buffers.push_back(std::move(buffer));
    }
    std::vector<i16> out(kPeriod * 2);
    const auto mixAll = [&] {
        for (u32 done = 0; done < kFrames; done += kPeriod) {
            device.Mixer().Mix(out.data(), kPeriod);
            for (auto& buffer : buffers) {
                while (!buffer->IsFed()) {
                    buffer->WriteSegment(segment.data(), CSoundBuffer::kSegmentSize);
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) mixAll();
    SetRealTimeCounters(state, bench::Seconds(bench::Clock::kProcessCpu, mixAll));
}

// Our decoder (the entry copied into memory, chunks of 4,096 bytes, loop bookkeeping).
void BM_DecodeVorbis_vs_OvRead(benchmark::State& state) {
    const Fixture& f = Shared();
    test::MemoryReader reader("music.ogg", f.ogg);
    const auto decode = [&] {
        ovmem decoder;
        VOSK_BENCH_REQUIRE(decoder.Open(&reader, false, nullptr));
        std::vector<u8> chunk(CVorbisPlayer::kChunkBytes);
        u64 total = 0;
        for (;;) {
            const ovmem::Chunk c = decoder.DecodeChunk(chunk.data(), CVorbisPlayer::kChunkBytes);
            total += c.bytes;
            if (c.endOfData && !c.jumped) break;
        }
        benchmark::DoNotOptimize(total);
    };
    bench::RunWithRatio(state, decode, [&] { f.BareOvRead(); });
}

// Ten whole players on one device, each playing the stream once: ten feeder threads decoding,
// writing and waiting on the cursor, the mixer pulled in periods as the device would pull it.
// The reference decodes the same ten streams with bare ov_read, one after the other. Both sides
// are the processor time of the whole process; players_cpu_s and ov_read_cpu_s are the seconds
// of processor time per minute of audio of the ten.
void BM_TenPlayers_vs_TenOvRead(benchmark::State& state) {
    constexpr int kPlayers = 10;
    const Fixture& f = Shared();
    std::vector<std::unique_ptr<test::MemoryReader>> readers;
    for (int i = 0; i < kPlayers; ++i)
        readers.push_back(std::make_unique<test::MemoryReader>("music.ogg", f.ogg));
    const auto playAll = [&] {
        CSoundDevice device;
        VOSK_BENCH_REQUIRE(device.InitWithoutOutput());
        TickClock clock(TickClock::Drive::Manual);
        std::vector<std::unique_ptr<CVorbisPlayer>> players;
        for (auto& reader : readers) {
            players.push_back(std::make_unique<CVorbisPlayer>(reader.get(), nullptr, kRate, 2,
                                                              false, 50, 0, nullptr,
                                                              SoundEnvironment{&device, &clock}));
        }
        std::vector<i16> out(kPeriod * 2);
        for (u32 done = 0; done < kFrames; done += kPeriod) {
            for (auto& player : players) player->GetBuffer()->WaitUntilFed(std::chrono::seconds(5));
            device.Mixer().Mix(out.data(), kPeriod);
        }
        benchmark::DoNotOptimize(out.data());
        players.clear();
    };
    const auto decodeAll = [&] {
        for (int i = 0; i < kPlayers; ++i) f.BareOvRead();
    };
    for (auto _ : state) playAll();
    bench::TurnOptions options;
    options.clock = bench::Clock::kProcessCpu;
    options.turns = 3;
    const bench::TurnResult result = bench::TimeInTurns({playAll, decodeAll}, options);
    state.counters["x_reference"] = result.ratios[0];
    state.counters["players_cpu_s"] = result.seconds[0] * kPerMinute;
    state.counters["ov_read_cpu_s"] = result.seconds[1] * kPerMinute;
}

BENCHMARK(BM_MixTenStreamingChannels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecodeVorbis_vs_OvRead)->Unit(benchmark::kMillisecond)->MinTime(bench::kMinTime);
BENCHMARK(BM_TenPlayers_vs_TenOvRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vosk
