// Feeds arbitrary bytes to the script pool as the entries of a "scr" archive: the body is split
// at 0x01 bytes into "main.sc", "a.sc" and "b.sc", so includes reach each other. Mode byte bit 0
// clear: the parts are the script text (enciphered here as the archive holds it, so the text is
// what the tokenizer and the macro expander see); set: the parts are the stored entry bytes.
// The loaded pool is then walked the way the engine looks things up in it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "script/engine/ScriptPool.h"
#include "script/engine/ScriptTokenizer.h"
#include "support/EntryCipher.h"
#include "support/MemoryReader.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

namespace {

constexpr const char* kEntryNames[] = {"main.sc", "a.sc", "b.sc"};

void WalkPool(ScriptPool& pool) {
    (void)pool.VerifyAll();
    for (i32 i = 0; i < pool.GetStatementCount(); ++i) {
        const CommandBase* statement = pool.GetStatement(i);
        fuzz::Require(statement != nullptr, "every index below the count has a statement");
        pool.FindByMessageId(statement->GetMessageId());
        pool.FindStageBefore(i);
    }
    pool.FindNextMessageId(0);
    for (const auto& [name, index] : pool.Labels()) {
        fuzz::Require(index >= 0 && index < pool.GetStatementCount(), "labels point at statements");
    }
}

void TokenizeLines(const std::string& text) {
    for (const std::string& line : fuzz::SplitParts(text, '\n', 64)) {
        ReadScriptLinePrefix(line);
        SplitScriptWords(line, DoubleByteMode::kMap);
        SplitScriptWords(line, DoubleByteMode::kKeep);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool stored = data[0] & 1;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string scriptKey = ArchiveKeys::Defaults().dataKeys[kScriptDataKey];

    test::MemoryReader archive;
    const std::vector<std::string> parts = fuzz::SplitParts(body, '\x01', 3);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<u8> bytes(parts[i].begin(), parts[i].end());
        if (!stored) bytes = test::EncipherEntry(std::move(bytes), kEntryNames[i], scriptKey);
        archive.Put(kEntryNames[i], std::move(bytes));
        if (!stored) TokenizeLines(parts[i]);
    }
    ScriptPoolSetup setup;
    setup.scripts = &archive;
    setup.scriptKey = scriptKey;
    setup.saveFolder = fuzz::Scratch() / "";
    ScriptPool pool(setup);
    if (pool.Open("main.sc", false)) WalkPool(pool);
    return 0;
}
