// The demo game's movie (640 x 400 MPEG-1 with MPEG audio, three seconds) decoded and presented
// as the player does it (read out of an archive-like entry, every picture converted into the
// movie layer's picture and the layer invalidated, the sound converted to the mixer's format)
// against the decoding library decoding the same streams alone, in the same run; x_reference =
// ours / the reference. A second benchmark plays the movie through the player with the mixer
// pumped by hand and reports how far a shown picture ever lay from the sound's clock.
#include <deque>
#include <map>
#include <memory>

#include "bench/BenchRatio.h"
#include "core/ArchiveSet.h"
#include "graphics/layers/CLayerManager.h"
#include "platform/MovieDecodeReference.h"
#include "platform/MovieDecoder.h"
#include "sound/CSoundDevice.h"
#include "sound/MoviePlayer.h"
#include "sound/MovieScreen.h"
#include "sound/ReaderMovieInput.h"
#include "support/MemoryReader.h"
#include "tools/demo/DemoMovie.h"

namespace vosk {
namespace {

const std::vector<u8>& DemoMovie() {
    static const std::vector<u8> file = [] {
        std::map<int, demo::ArchiveContents> contents;
        demo::AddMovies(contents);
        return contents[kArchiveMov][demo::kDemoMovieName];
    }();
    return file;
}

// Decodes and presents the whole movie; the pictures shown.
i64 DecodeAndPresent(CLayerManager& layers) {
    test::MemoryReader reader(demo::kDemoMovieName, DemoMovie());
    ReaderMovieInput input(reader);
    auto decoder = MovieDecoder::Open(input, nullptr);
    if (!decoder) return -1;
    MovieScreen screen(&layers,
                       Rect{192, 120, 192 + demo::kDemoMovieWidth, 120 + demo::kDemoMovieHeight});
    decoder->SetOutputSize(screen.Width(), screen.Height());
    for (;;) {
        const MovieDecoder::Unit unit = decoder->Next();
        if (unit == MovieDecoder::Unit::kEnd || unit == MovieDecoder::Unit::kError) break;
        if (unit != MovieDecoder::Unit::kVideo) continue;
        if (decoder->ConvertPicture(screen.Pixels(), screen.Pitch())) screen.Present();
    }
    return screen.Presented();
}

void BM_DemoMovie_vs_DecodeOnly(benchmark::State& state) {
    CLayerManager layers;
    i64 shown = 0;
    bench::RunWithRatio(
        state, [&] { benchmark::DoNotOptimize(shown = DecodeAndPresent(layers)); },
        [] { benchmark::DoNotOptimize(DecodeMovieStreamsOnly(DemoMovie())); });
    state.counters["pictures"] = static_cast<double>(shown);
}

// The modal loop in passes of a sixtieth of a second, the mixer pulled by hand in step.
class PacedHost : public MovieLoopHost {
  public:
    explicit PacedHost(CSoundDevice& device) : device_(device) {}
    bool NextMessage(WindowMessage*) override { return false; }
    void Dispatch(const WindowMessage&) override {}
    void Post(const WindowMessage&) override {}
    void Idle() override {
        nowUs_ += kPassUs;
        std::vector<i16> out(2 * 735);
        device_.Mixer().Mix(out.data(), 735);
    }
    i64 NowUs() const { return nowUs_; }

  private:
    static constexpr i64 kPassUs = 16667;
    CSoundDevice& device_;
    i64 nowUs_ = 0;
};

void BM_DemoMovieSync(benchmark::State& state) {
    MovieRunReport run;
    for (auto _ : state) {
        CSoundDevice device;
        VOSK_BENCH_REQUIRE(device.InitWithoutOutput());
        CLayerManager layers;
        PacedHost host(device);
        MoviePlayerEnvironment env;
        env.layers = &layers;
        env.sound = &device;
        env.wallClockUs = [&host] { return host.NowUs(); };
        MoviePlayer player(env);
        test::MemoryReader reader;
        reader.Put(demo::kDemoMovieName, DemoMovie());
        MovieRequest request;
        request.name = demo::kDemoMovieName;
        request.width = demo::kDemoMovieWidth;
        request.height = demo::kDemoMovieHeight;
        PlayMovieFromReader(player, &reader, request, host);
        run = player.LastRun();
    }
    state.counters["worst_drift_ms"] = static_cast<double>(run.worstDriftUs) / 1000.0;
    state.counters["shown"] = static_cast<double>(run.picturesShown);
    state.counters["dropped"] = static_cast<double>(run.picturesDropped);
    state.counters["length_s"] = static_cast<double>(run.lengthUs) / 1e6;
}

BENCHMARK(BM_DemoMovie_vs_DecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(bench::kMinTime);
BENCHMARK(BM_DemoMovieSync)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vosk
