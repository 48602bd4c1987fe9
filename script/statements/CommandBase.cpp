/*
 * Shared base of the statements. It keeps the parsed tokens and builds a location prefix for
 * messages. Ignored-line and line messages go to the pool's statement log, and run errors go to
 * the engine. Each report is dropped when its pool or engine is null.
 */
#include "script/statements/CommandBase.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "core/TextToolkit.h"

namespace vosk {

void ShowScriptErrorBox(const std::string& text) {
    ShowMessageBox(text, kScriptErrorCaption, kMbOk);
}

bool CommandBase::Parse(const TokenList& tokens) {
    tokens_ = tokens;
    return true;
}

void CommandBase::ReportIgnoredLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string located = Locate(format, args);
    va_end(args);
    // With no pool the message is built and then dropped.
    if (pool_) pool_->LogStatementError(located + "; the line does nothing");
}

void CommandBase::ReportLine(const std::string& text) const {
    if (pool_) pool_->LogStatementError(Where() + ": " + text);
}

std::string CommandBase::Locate(const char* format, va_list args) const {
    // Script words can make the text any length; a log line keeps the first of it.
    char text[kErrorTextSize];
    // Longer text is cut to kErrorTextSize minus one characters. A negative result, meaning
    // formatting failed, leaves the text empty.
    const int length = std::vsnprintf(text, sizeof text, format, args);
    if (length < 0) text[0] = 0;
    return Where() + ": " + text;
}

void CommandBase::ReportRunError(const std::string& text) const {
    if (engine_) engine_->ReportScriptError(Where() + ": " + text);
}

void CommandBase::ReportPicturesNotLoaded(const std::vector<std::string>& names) const {
    for (const std::string& name : names) ReportRunError("picture \"" + name + "\" not loaded");
}

std::string CommandBase::Where() const {
    const std::string keyword = "(" + keyword_ + ")";
    // With no source file the prefix is only "(keyword)".
    if (!sourceFile_ || sourceFile_->empty()) return keyword;
    return *sourceFile_ + " line " + std::to_string(sourceLine_) + " " + keyword;
}

i32 CommandBase::ParseIntToken(const std::string& token, i32 defaultValue) {
    return ScanDecimalOr(token, defaultValue);
}

bool CommandBase::ParseFlagToken(const std::string& token) {
    return ReadsAsTrue(token);
}

}  // namespace vosk
