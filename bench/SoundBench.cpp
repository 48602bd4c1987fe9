// The sound output's costs beside the bare work they wrap, measured in the same run: mixing ten
// streaming channels for a minute of audio (the goal: under 1% of one core, so at least 100 times
// faster than real time), our decoder over a minute of Ogg Vorbis, and ten whole players (feeder
// threads, decoding, buffers, mixing). The reference of each is libvorbisfile's bare ov_read of
// the same minute-long stream; x_reference = our time / its time.
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "bench/BenchRatio.h"
#include "core/FileReader.h"
#include "core/TickClock.h"
#include "sound/CSoundBuffer.h"
#include "sound/CSoundDevice.h"
#include "sound/CVorbisPlayer.h"
#include "sound/ovmem.h"

namespace vosk {
namespace {

constexpr u32 kRate = 44100;
constexpr u32 kSeconds = 60;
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

std::vector<u8> Encode(const std::vector<float>& pcm, u32 frames) {
    std::vector<u8> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, kRate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 77);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    ogg_page page;
    const auto append = [&out](const ogg_page& p) {
        for (long i = 0; i < p.header_len; ++i) out.push_back(p.header[i]);
        for (long i = 0; i < p.body_len; ++i) out.push_back(p.body[i]);
    };
    while (ogg_stream_flush(&os, &page)) append(page);
    for (u32 done = 0;;) {
        const u32 n = std::min<u32>(4096, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (u32 i = 0; i < n; ++i) {
                buffer[0][i] = pcm[2 * (done + i)];
                buffer[1][i] = pcm[2 * (done + i) + 1];
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        done += n;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) append(page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &page)) append(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// One entry in memory, as the channel table's in-memory readers hold it.
class BytesReader : public FileReader {
  public:
    BytesReader(std::string name, const std::vector<u8>* data)
        : name_(std::move(name)), data_(data) {}
    bool Open(const char*) override { return true; }
    bool AddSource(const char*, u32) override { return true; }
    bool CloseSources() override { return true; }
    bool OpenEntry(const char*) override { return true; }
    using FileReader::OpenEntry;
    u32 GetEntryMode() override { return 0; }
    i32 Read(void* buffer, u32 count) override {
        const u32 n = std::min<u32>(count, static_cast<u32>(data_->size()) - position_);
        std::memcpy(buffer, data_->data() + position_, n);
        position_ += n;
        return static_cast<i32>(n);
    }
    bool Seek(u32 position) override {
        position_ = std::min<u32>(position, static_cast<u32>(data_->size()));
        return true;
    }
    bool CloseEntry() override { return true; }
    bool Close() override { return true; }
    u32 GetSize() override { return static_cast<u32>(data_->size()); }
    std::unique_ptr<FileReader> Clone() override { return nullptr; }
    const std::string& GetName() const override { return name_; }

  private:
    std::string name_;
    const std::vector<u8>* data_;
    u32 position_ = 0;
};

struct Memory {
    const std::vector<u8>* data;
    size_t at = 0;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const size_t items = std::min(count, (m->data->size() - m->at) / size);
    std::memcpy(ptr, m->data->data() + m->at, items * size);
    m->at += items * size;
    return items;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m->data->size());
    const ogg_int64_t to = whence == SEEK_SET   ? offset
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at) + offset
                                                : size + offset;
    if (to < 0 || to > size) return -1;
    m->at = static_cast<size_t>(to);
    return 0;
}

long MemTell(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

struct Fixture {
    Fixture() : ogg(Encode(MusicLike(kFrames), kFrames)) {}

    // The reference: the stream decoded whole by libvorbisfile, 4,096 bytes per call.
    void BareOvRead() const {
        Memory memory{&ogg};
        OggVorbis_File file;
        const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
        ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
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

// Median processor time of the calling thread over `runs` calls of `work`, in seconds: the share
// of one core, whatever else the machine is doing.
template <typename Work>
double MedianThreadCpuSeconds(Work&& work, int runs = 3) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = now();
        work();
        times.push_back(now() - start);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

// core_percent: processor time per minute of audio as a share of one core;
// x_realtime: how many times faster than real time that is.
template <typename Work>
void SetRealTimeCounters(benchmark::State& state, Work&& work) {
    const double seconds = MedianThreadCpuSeconds(work);
    state.counters["x_realtime"] = seconds > 0 ? kSeconds / seconds : 0;
    state.counters["core_percent"] = 100 * seconds / kSeconds;
}

// Ten channels as a scene has them: music and effects in stereo at 44.1 and 22.05 kHz, voices in
// mono, each refilled segment by segment as its feeder would, mixed for a minute.
void BM_MixTenStreamingChannels_vs_OvRead(benchmark::State& state) {
    const Fixture& f = Shared();
    CSoundDevice device;
    device.InitWithoutOutput();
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
        buffer->Create(&device, format.rate, format.channels);
        buffer->SetVolume(60);
        buffer->SetPan(static_cast<i32>(buffers.size()) * 20 - 100);
        while (!buffer->HasStarted())
            buffer->WriteSegment(segment.data(), CSoundBuffer::kSegmentSize);
        buffers.push_back(std::move(buffer));
    }
    std::vector<i16> out(kPeriod * 2);
    const auto mixMinute = [&] {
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
    bench::RunWithRatio(state, mixMinute, [&] { f.BareOvRead(); });
    SetRealTimeCounters(state, mixMinute);
}

// Our decoder (the entry copied into memory, chunks of 4,096 bytes, loop bookkeeping).
void BM_DecodeVorbisMinute_vs_OvRead(benchmark::State& state) {
    const Fixture& f = Shared();
    const auto decode = [&] {
        BytesReader reader("minute.ogg", &f.ogg);
        ovmem decoder;
        decoder.Open(&reader, false, nullptr);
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
    SetRealTimeCounters(state, decode);
}

// Ten whole players on one device, heard for a minute: ten feeder threads decoding, writing and
// waiting on the cursor, the mixer pulled in periods as the device would.
void BM_TenPlayersMinute_vs_OvRead(benchmark::State& state) {
    const Fixture& f = Shared();
    const auto playMinute = [&] {
        CSoundDevice device;
        device.InitWithoutOutput();
        TickClock clock(TickClock::Drive::Manual);
        std::vector<std::unique_ptr<BytesReader>> readers;
        std::vector<std::unique_ptr<CVorbisPlayer>> players;
        for (int i = 0; i < 10; ++i) {
            readers.push_back(std::make_unique<BytesReader>("minute.ogg", &f.ogg));
            players.push_back(std::make_unique<CVorbisPlayer>(readers.back().get(), nullptr, kRate,
                                                              2, true, 50, 0, nullptr,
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
    bench::RunWithRatio(state, playMinute, [&] { f.BareOvRead(); });
}

BENCHMARK(BM_MixTenStreamingChannels_vs_OvRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeVorbisMinute_vs_OvRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TenPlayersMinute_vs_OvRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vosk
