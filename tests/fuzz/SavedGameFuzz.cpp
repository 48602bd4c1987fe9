// Feeds arbitrary bytes to the saved-game reader as a whole file: the header, the inflated body,
// the variables block, the context variables and the backlog block, as a restore reads them.
#include <cstdint>
#include <span>
#include <string>

#include "core/Variable.h"
#include "script/engine/ContextVariables.h"
#include "script/engine/ScriptLoad.h"
#include "ui/CBacklog.h"

using namespace vosk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptLoad load;
    std::string tag;
    if (!load.ReadHeaderFromBytes(std::span<const u8>(data, size), tag)) return 0;
    if (!load.ReadBody()) return 0;
    Variable variables;
    (void)variables.ReadText(load);
    ScriptEngineContext context;
    RestoreContextVariables(context, &variables);
    variables.EraseByPrefix(kContextVariablePrefix);
    CBacklog backlog;
    (void)backlog.Load(load);
    std::vector<std::string> lines;
    for (i32 i = 0; i < backlog.GetCount(); ++i) backlog.GetEntry(i)->WriteLines(lines);
    return 0;
}
