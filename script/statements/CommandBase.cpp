#include "script/statements/CommandBase.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "script/engine/ScriptArgs.h"
#include "script/engine/ScriptPool.h"

namespace vosk {

void ShowScriptErrorBox(const std::string& text) {
    ShowMessageBox(text, kScriptErrorCaption, kMbOk);
}

bool CommandBase::Parse(const TokenList& tokens) {
    tokens_ = tokens;
    return true;
}

void CommandBase::ReportError(const char* format, ...) {
    // Script text can make the message any length, so it is formatted into a string that grows.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    if (pool_) pool_->ReportStatementError(text);
}

i32 CommandBase::ParseIntToken(const std::string& token, i32 defaultValue) {
    if (!token.empty() && token[0] == '@') return defaultValue;
    i32 value = 0;
    return ScanDecimal(token, value) ? value : defaultValue;
}

bool CommandBase::ParseFlagToken(const std::string& token) {
    if (token.empty()) return false;
    const char c = token[0];
    return (c >= '1' && c <= '9') || c == 't' || c == 'T';
}

}  // namespace vosk
