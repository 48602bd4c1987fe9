/*
 * Reads an integer argument as a pool define slot or a decimal number, falling back to the
 * caller's default.
 */
#include "script/engine/ScriptArgs.h"

#include "script/engine/ScriptPool.h"

namespace vosk {

i32 ParseIntArg(const std::string& token, ScriptPool* pool, i32 defaultValue) {
    if (token.empty()) return defaultValue;
    if (token[0] == '@') {
        i32 slot = 0;
        return pool && pool->FindDefine(token, slot) ? slot : defaultValue;
    }
    return ScanDecimalOr(token, defaultValue);
}

}  // namespace vosk
