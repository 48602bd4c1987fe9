/*
 * Looks up variable text across the engine's two stores and turns script text into numbers.
 */
#include "script/statements/StatementValues.h"

#include "core/Variable.h"
#include "script/engine/ScriptEngine.h"
#include "core/TextToolkit.h"

namespace vosk {

std::string LookUpVariableText(const ScriptEngine& engine, const std::string& name) {
    std::string text;
    // The game store is tried first; a null store is skipped, and the first store holding the name
    // supplies the text.
    for (const Variable* store : {engine.GetGameStore(), engine.GetSystemStore()}) {
        if (store && store->Exists(name)) {
            store->Get(name, text);
            return text;
        }
    }
    return text;
}

i32 ReadScriptInt(const std::string& text) {
    return ScanDecimalOr(text, 0);
}

}  // namespace vosk
