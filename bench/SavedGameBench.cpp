// Saving and loading a game of realistic size (300 variables, the context, 600 backlog entries
// with their snapshots), each beside the bare work it wraps: compressing the same body at the
// same level and writing it to a file made durable the same way (fsync), and reading the file
// and inflating it.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "bench/BenchRatio.h"
#include "core/Variable.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "storystate/ScriptSave.h"
#include "support/TempDir.h"
#include "ui/CBacklog.h"

namespace vosk {
namespace {

struct SaveFixture {
    SaveFixture() {
        for (int i = 0; i < 300; ++i)
            store.Set("flag" + std::to_string(i), std::to_string(i * 37 % 1000), false);
        ScriptEngineContext snapshot;
        snapshot.scriptFilename = "chapter03.sc";
        snapshot.stageBGFilename = "bg_harbour_evening.png";
        snapshot.standFilenames = {"st_mira_smile.png", "st_ash_calm.png"};
        snapshot.standPositions = {300, 700};
        snapshot.standOffsets = {0, 0};
        snapshot.bgmFilename = "bgm07";
        snapshot.charLayerLines[1] = "1\tst_mira.png\t300\t0\t255\t0\t0";
        for (int i = 0; i < 600; ++i) {
            // A different scriptId for each entry keeps the 600 snapshots from being identical.
            snapshot.scriptId = i;
            backlog.Add("v_mira_" + std::to_string(i), "Mira",
                        "The ferry left at dawn, and the harbour lights went out one by one "
                        "behind us. Line " +
                            std::to_string(i) + ".",
                        i, 0, &snapshot);
        }
        // The context saved is the last snapshot, with scriptId 599.
        context = snapshot;
        // Writes the file that BM_LoadGame reads, before any timing starts.
        Save(dir / "subject.sav");
        // Repeats Save's steps on a separate file so that the body can be taken before Close.
        ScriptSave save;
        VOSK_BENCH_REQUIRE(save.WriteHeader(dir / "probe.sav", kSaveTag, "Quick save", 0));
        StoreContextVariables(context, &store);
        VOSK_BENCH_REQUIRE(store.WriteText(save));
        store.EraseByPrefix(kContextVariablePrefix);
        VOSK_BENCH_REQUIRE(backlog.Save(save, -1));
        // These bytes are what CompressAndWrite packs, and their size sets ReadAndInflate's output
        // buffer.
        body = save.Body();
        VOSK_BENCH_REQUIRE(save.Close());
    }
    // What the engine's save does with the stores.
    bool Save(const std::string& path) {
        StoreContextVariables(context, &store);
        ScriptSave save;
        const bool ok = save.WriteHeader(path, kSaveTag, "Quick save", 0) &&
                        store.WriteText(save) && backlog.Save(save, -1);
        // Runs even when a write failed, so the store is back to its 300 flags before the next
        // call.
        store.EraseByPrefix(kContextVariablePrefix);
        // Close comes first in the expression, so the file is closed even when ok is false.
        return save.Close() && ok;
    }
    // What the engine's restore reads before it changes anything.
    bool Load(const std::string& path) {
        ScriptLoad load;
        std::string tag;
        // A header or body that cannot be read ends the load before any variables are touched.
        if (!load.ReadHeader(path, tag) || !load.ReadBody()) return false;
        Variable variables;
        VOSK_BENCH_REQUIRE(variables.ReadText(load));
        ScriptEngineContext restored;
        // The restored context and the loaded backlog are thrown away; only the success of the
        // reads is returned.
        RestoreContextVariables(restored, &variables);
        CBacklog loaded;
        return loaded.Load(load);
    }

    test::TempDir dir;
    Variable store;
    CBacklog backlog;
    ScriptEngineContext context;
    std::string body;
};

SaveFixture& Fixture() {
    static SaveFixture fixture;
    return fixture;
}

void CompressAndWrite(const std::string& body, const std::string& path) {
    // compressBound gives the worst-case size, and compress2 replaces it with the packed length.
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // If the file cannot be opened, the call returns after compressing, and that iteration skips
    // the write and fsync.
    if (fd < 0) return;
    benchmark::DoNotOptimize(::write(fd, packed.data(), size));
    ::fsync(fd);
    ::close(fd);
}

void ReadAndInflate(const std::string& path, size_t bodySize) {
    std::string file;
    VOSK_BENCH_REQUIRE(ReadWholeFile(path, file, kMaxSaveBodyBytes));
    std::string out(bodySize, '\0');
    uLongf size = out.size();
    // Skips a header encoded with the same tag, title and number the fixture wrote, so uncompress
    // starts where the header ends.
    const size_t at = EncodeSaveHeader({kSaveTag, "Quick save", 0}).size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(file.data() + at), file.size() - at);
    benchmark::DoNotOptimize(out.data());
}

void BM_SaveGame(benchmark::State& state) {
    SaveFixture& f = Fixture();
    const std::string subject = f.dir / "subject.sav";
    const std::string reference = f.dir / "reference.bin";
    // Reports the body's size beside the timings.
    state.counters["body_bytes"] = static_cast<double>(f.body.size());
    bench::RunWithRatio(
        state, [&] { benchmark::DoNotOptimize(f.Save(subject)); },
        [&] { CompressAndWrite(f.body, reference); });
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    SaveFixture& f = Fixture();
    // Reads the file the fixture wrote, which BM_SaveGame rewrites if it ran first.
    const std::string subject = f.dir / "subject.sav";
    bench::RunWithRatio(
        state, [&] { benchmark::DoNotOptimize(f.Load(subject)); },
        [&] { ReadAndInflate(subject, f.body.size()); });
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vosk
