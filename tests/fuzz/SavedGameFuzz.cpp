// Saved games as a restore reads them. The first byte chooses how the rest is taken:
//   0    the whole input is a file (header, zlib body, ...), as written by the program;
//   else the rest is the body's text, compressed and put behind a sound header here, so that
//        the fuzzer works on the variables, the context and the backlog rather than on zlib.
// Each input is read as the reader reads it (body, variables, context, backlog) and then
// restored into a running engine over a small script, which checks the context and applies it
// to the stage, the panel and the sounds, and runs a few frames.
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/TickClock.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/SavedContextCheck.h"
#include "script/engine/ScriptEngine.h"
#include "stage/EngineTicks.h"
#include "storystate/ContextVariables.h"
#include "storystate/SavedGameFile.h"
#include "storystate/ScriptLoad.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/script/ScriptArchive.h"
#include "ui/CBacklog.h"
#include "ui/GUIManager.h"

using namespace vosk;

namespace {

constexpr char kScript[] =
    ".message 1 * * One.\n.message 2 * * Two.\n.message 3 * * Three.\n";

// One engine for the whole run: building one per input would be most of the work.
struct RestoringEngine {
    RestoringEngine() : clock(TickClock::Drive::Manual) {
        clock.Start();
        archive.Add("main.sc", kScript);
        reader = archive.Open();
        const ScriptPoolSetup setup = archive.Setup(reader);
        EngineEnvironment env;
        env.layers = &layers;
        env.ticks = &ticks;
        env.systemStore = &system;
        env.gameStore = &game;
        env.scripts = reader;
        env.scriptKey = setup.scriptKey;
        env.saveFolder = setup.saveFolder;
        engine = std::make_unique<ScriptEngine>(env, &gui);
        fuzz::Require(engine->StartScriptAtLabel("main.sc"), "the engine starts");
    }

    test::ScriptArchive archive;
    FileReader* reader = nullptr;
    CLayerManager layers;
    TickClock clock;
    EngineTicks ticks{clock};
    Variable system;
    Variable game;
    GUIManager gui;
    std::unique_ptr<ScriptEngine> engine;
};

RestoringEngine& Engine() {
    static RestoringEngine engine;
    return engine;
}

std::string FileFromBody(std::string_view body) {
    std::string compressed;
    if (!DeflateSaveBody(std::string(body), compressed)) return {};
    return EncodeSaveHeader({kSaveTag, "fuzz", 0}) + compressed;
}

void Read(const std::string& file) {
    ScriptLoad load;
    std::string tag;
    if (!load.ReadHeaderFromBytes(std::span<const u8>(reinterpret_cast<const u8*>(file.data()),
                                                      file.size()),
                                  tag))
        return;
    if (!load.ReadBody()) return;
    Variable variables;
    (void)variables.ReadText(load);
    ScriptEngineContext context;
    RestoreContextVariables(context, &variables);
    variables.EraseByPrefix(kContextVariablePrefix);
    std::string reason;
    if (CheckSavedContext(context, reason)) {
        fuzz::Require(std::isfinite(context.angBG) && std::isfinite(context.angFG),
                      "a checked context has finite angles");
    } else {
        fuzz::Require(!reason.empty(), "a refused context says why");
    }
    CBacklog backlog;
    (void)backlog.Load(load);
    std::vector<std::string> lines;
    for (i32 i = 0; i < backlog.GetCount(); ++i) {
        backlog.GetEntry(i)->WriteLines(lines);
        (void)backlog.GetEntry(i)->GetContext();
    }
}

void Restore(const std::string& file) {
    RestoringEngine& e = Engine();
    const std::string path = fuzz::WriteScratchFile(
        "restore.sav", reinterpret_cast<const u8*>(file.data()), file.size());
    const bool restored = e.engine->RestoreFromSave(path, kSaveTag);
    fuzz::Require(restored || !e.engine->GetSaveError().empty(), "a refused load says why");
    for (int frame = 0; frame < 3; ++frame) {
        (void)e.engine->Update();
        e.clock.OnTick();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file =
        data[0] == 0 ? std::string(reinterpret_cast<const char*>(data), size) : FileFromBody(rest);
    Read(file);
    Restore(file);
    return 0;
}
