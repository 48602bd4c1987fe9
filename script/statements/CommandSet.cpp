/*
 * Implements assignment to game variables. Parse sorts the words into either a plain copy or a
 * two-operand computation. ApplyVariableAssignment writes the result and takes its store as an
 * argument, so the global form can reuse it. A computation reads both operands as variable names,
 * applies 32-bit script arithmetic through ApplyScriptOperator and stores an integer.
 */
#include "script/statements/CommandSet.h"

#include <limits>

#include "core/Variable.h"
#include "script/engine/ScriptEngine.h"
#include "script/statements/StatementValues.h"

namespace vosk {
namespace {

// Keeps the low 32 bits of the 64-bit result, so 2147483647 + 1 becomes -2147483648.
i32 Wrap(i64 value) {
    return static_cast<i32>(static_cast<u32>(static_cast<u64>(value)));
}

i32 Divide(bool remainder, i32 a, i32 b, bool& failed) {
    if (b == 0) {
        failed = true;
        return 0;
    }
    // -2147483648 / -1 does not fit in i32, so the quotient is held at 2147483647 and the
    // remainder is 0.
    if (a == std::numeric_limits<i32>::min() && b == -1) {
        return remainder ? 0 : std::numeric_limits<i32>::max();
    }
    return remainder ? a % b : a / b;
}

}  // namespace

i32 ApplyScriptOperator(const std::string& op, i32 a, i32 b, bool& failed) {
    failed = false;
    if (op == "|") return a | b;
    if (op == "&") return a & b;
    // Widened to i64 first, so the sum itself cannot overflow before Wrap trims it.
    if (op == "+") return Wrap(i64{a} + b);
    if (op == "-") return Wrap(i64{a} - b);
    if (op == "*" || op.empty()) return Wrap(i64{a} * b);
    if (op == "/") return Divide(false, a, b, failed);
    if (op == "%") return Divide(true, a, b, failed);
    // An unknown operator returns the first operand unchanged.
    return a;
}

bool CommandSet::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    // On a wrong count the flags stay false and Execute writes nothing; the line is reported and
    // still parses.
    if (tokens.size() != 3 && tokens.size() != 5) {
        ReportIgnoredLine("%s takes 3 or 5 words (name = value, name = a op b), not %zu",
                          GetKeyword().c_str(), tokens.size());
        return true;
    }
    assigns_ = true;
    // tokens[1], the "=", is never checked in either form.
    name_ = tokens[0];
    first_ = tokens[2];
    if (tokens.size() == 5) {
        computes_ = true;
        operator_ = tokens[3];
        second_ = tokens[4];
    }
    return true;
}

bool CommandSet::Execute() {
    if (ScriptEngine* engine = GetEngine()) ApplyVariableAssignment(engine->GetGameStore());
    return true;
}

void CommandSet::ApplyVariableAssignment(Variable* store) {
    ScriptEngine* engine = GetEngine();
    if (!store || !engine || !assigns_) return;
    if (!computes_) {
        // The value is stored as its word, without conversion.
        store->Set(name_, first_, true);
        return;
    }
    // Both operands are looked up as variable names and read as integers; for example a = 7, b = 3
    // with "%" stores 1.
    const i32 a = ReadScriptInt(LookUpVariableText(*engine, first_));
    const i32 b = ReadScriptInt(LookUpVariableText(*engine, second_));
    bool failed = false;
    const i32 result = ApplyScriptOperator(operator_, a, b, failed);
    // After a division by zero the error is reported, and the store still receives the 0.
    if (failed) {
        ReportRunError(name_ + ": " + first_ + " " + operator_ + " " + second_ + " divides by 0; " +
                       name_ + " is set to 0");
    }
    store->SetInt(name_, result, true);
}

}  // namespace vosk
