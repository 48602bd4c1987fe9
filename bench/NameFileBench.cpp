// Reading the seen-picture names line by line beside zlib's own inflate of the same file.
#include <zlib.h>

#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "core/ZlibStreams.h"
#include "support/TempDir.h"

namespace vosk {
namespace {

// Two hundred thousand lines of the form "ev_chapter123.png\n" make up the text both sides of the
// benchmark read.
constexpr int kNames = 200000;

struct NameFile {
    NameFile() {
        for (int i = 0; i < kNames; ++i) text += "ev_chapter" + std::to_string(i) + ".png\n";
        ZDeflator out;
        VOSK_BENCH_REQUIRE(out.Open(path.c_str()));
        VOSK_BENCH_REQUIRE(out.Write(text.data(), static_cast<u32>(text.size())));
        VOSK_BENCH_REQUIRE(out.Close());
        const std::vector<u8> bytes = dir.Read("cgv.dat");
        // The four bytes skipped here come before what Inflate hands to uncompress.
        stream.assign(bytes.begin() + 4, bytes.end());  // past the header word
        // Sized to the whole text, so uncompress has room for all of it in one call.
        inflated.resize(text.size());
    }

    void ReadLines() {
        ZInflator in;
        VOSK_BENCH_REQUIRE(in.Open(path));
        std::string line;
        size_t count = 0;
        while (in.ReadLine(line) >= 0) count += line.size();
        benchmark::DoNotOptimize(count);
    }
    void Inflate() {
        // In-out for uncompress: the buffer's capacity going in, the bytes written coming out.
        uLongf length = inflated.size();
        uncompress(inflated.data(), &length, stream.data(), stream.size());
        benchmark::DoNotOptimize(inflated.data());
    }

    test::TempDir dir;
    // Built from dir, so dir must stay declared before path.
    std::string path = dir / "cgv.dat";
    std::string text;
    std::vector<u8> stream, inflated;
};

// Built on first call only, so the costly set-up stays out of the timings.
NameFile& File() {
    static NameFile file;
    return file;
}

void BM_NameFileLines(benchmark::State& state) {
    NameFile& file = File();
    bench::RunWithRatio(
        state, [&] { file.ReadLines(); }, [&] { file.Inflate(); });
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) *
                            static_cast<i64>(file.text.size()));
}
BENCHMARK(BM_NameFileLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vosk
