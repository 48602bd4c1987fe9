// Reading entries of a few MB through the archive reader, each beside the bare work it wraps:
// zlib's own inflate of the same stream, and memcpy of the same bytes.
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>

#include "bench/BenchRatio.h"
#include "core/ArchiveSet.h"
#include "core/ZArchiveFileReader3.h"
#include "support/TempDir.h"
#include "tools/paz/PazWriter.h"

namespace vosk {
namespace {

// 4 << 20 is 4 MiB, the size of the entry, of the expanded data and of `out`, so each whole read
// exactly fills `out`.
constexpr size_t kEntrySize = 4 << 20;

// Archives written once for the whole run.
struct Fixture {
    Fixture() {
        // A fixed seed gives every run the same bytes, so times stay comparable between runs.
        std::mt19937 rng(7);
        data.resize(kEntrySize);
        // Text-like bytes: compress about as well as script and picture data.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] =
                static_cast<u8>("abcdefgh  \n"[rng() % 11] + (i % 4096 < 64 ? rng() % 16 : 0));
        // compressBound gives the worst-case size; compress2 writes the real size back into
        // `length`, and the second resize trims to it.
        uLongf length = compressBound(data.size());
        compressed.resize(length);
        compress2(compressed.data(), &length, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
        compressed.resize(length);

        // One entry of the same data per archive: plain zlib, the voice layout and the mov layout,
        // all built from the default keys the readers use below.
        const ArchiveKeys keys = ArchiveKeys::Defaults();
        paz::PazWriter plain;
        plain.Add("zlib", data, {true, std::nullopt});
        plain.Write(dir / "plain");
        paz::PazWriter whole(paz::LayoutForKind(kArchiveVoice, 0, keys));
        whole.Add("blowfish", data);
        whole.Write(dir / "voice");
        paz::PazWriter stream(paz::LayoutForKind(kArchiveMov, 0, keys));
        stream.Add("rc4", data);
        stream.Write(dir / "mov");
        // Readers keyed as the engine keys its "voice" and "mov" readers.
        voiceIndex.SetKey(keys.indexKeys[kArchiveVoice].data(), kArchiveKeyLength);
        voiceEntry.SetKey(keys.entryKeys[kArchiveVoice].data(), kArchiveKeyLength);
        movIndex.SetKey(keys.indexKeys[kArchiveMov].data(), kArchiveKeyLength);
        voiceReader.SetIndexKey(&voiceIndex);
        voiceReader.SetEntryKey(&voiceEntry);
        VOSK_BENCH_REQUIRE(voiceReader.Open((dir / "voice").c_str()));
        movReader.SetIndexKey(&movIndex);
        movReader.CreateByteTables();
        movReader.SetStreamKey(keys.dataKeys[kArchiveDataKey]);
        VOSK_BENCH_REQUIRE(movReader.Open((dir / "mov").c_str()));
        VOSK_BENCH_REQUIRE(plainReader.Open((dir / "plain").c_str()));
        // One destination shared by every read, inflate and copy, so all sides write the same
        // memory.
        out.resize(kEntrySize);
    }

    // Reads in pieces of at most `piece` bytes, never more than the room left in `out`, until Read
    // returns 0 or less; at 64 KiB pieces, a 4 MiB entry that fills every piece takes 64 reads
    // before the one that ends the loop.
    void ReadEntry(ZArchiveFileReader3& reader, const char* name, size_t piece = 1 << 20) {
        reader.OpenEntry(name);
        size_t at = 0;
        i32 n;
        while ((n = reader.Read(out.data() + at,
                                static_cast<u32>(std::min<size_t>(piece, out.size() - at)))) > 0) {
            at += static_cast<size_t>(n);
        }
        // Keeps the reads from being optimised away, since nothing else looks at `out`.
        benchmark::DoNotOptimize(out.data());
    }
    void Inflate() {
        // uncompress takes the room in `length` and writes back the size it produced.
        uLongf length = out.size();
        uncompress(out.data(), &length, compressed.data(), compressed.size());
        benchmark::DoNotOptimize(out.data());
    }
    void Copy() {
        std::memcpy(out.data(), data.data(), data.size());
        // Makes the copied bytes count as observed memory so the copy is not dropped.
        benchmark::ClobberMemory();
    }

    test::TempDir dir;
    std::vector<u8> data, compressed, out;
    BlowfishEncryptionKey voiceIndex, voiceEntry, movIndex;
    ZArchiveFileReader3 voiceReader, movReader, plainReader;
};

// A function-local static: the archives are written on the first call and shared by every
// benchmark after it.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ZlibEntry_vs_Inflate(benchmark::State& state) {
    Fixture& f = Shared();
    // The piece size from Arg below: 64 KiB or 1 MiB.
    const size_t piece = static_cast<size_t>(state.range(0));
    bench::RunWithRatio(
        state, [&] { f.ReadEntry(f.plainReader, "zlib", piece); }, [&] { f.Inflate(); });
    // Each iteration reads one whole entry, so the reported rate is in entry bytes.
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

void BM_BlowfishEntry_vs_Memcpy(benchmark::State& state) {
    Fixture& f = Shared();
    // Read in the default 1 MiB pieces.
    bench::RunWithRatio(
        state, [&] { f.ReadEntry(f.voiceReader, "blowfish"); }, [&] { f.Copy(); });
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

void BM_Rc4KeyStreamEntry_vs_Memcpy(benchmark::State& state) {
    Fixture& f = Shared();
    bench::RunWithRatio(
        state, [&] { f.ReadEntry(f.movReader, "rc4"); }, [&] { f.Copy(); });
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

// Read in pieces of 64 KiB and 1 MiB (callers read pictures, scripts and sounds whole).
BENCHMARK(BM_ZlibEntry_vs_Inflate)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::kMinTime);
// No Arg here, so one run each, at the default piece size.
BENCHMARK(BM_BlowfishEntry_vs_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(bench::kMinTime);
BENCHMARK(BM_Rc4KeyStreamEntry_vs_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(bench::kMinTime);

}  // namespace
}  // namespace vosk
