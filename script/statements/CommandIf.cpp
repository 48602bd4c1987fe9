/*
 * At parse time this stores the four words of a comparison. When run, it turns each side into
 * text, which is either the literal word or a variable's text. It then compares the two texts with
 * Holds and, when the comparison holds, jumps through the label jump inherited from CommandGoto.
 */
#include "script/statements/CommandIf.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/StatementValues.h"

namespace vosk {

bool CommandIf::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.size() != 4) {
        ReportIgnoredLine(".if takes 4 words (left op right label), not %zu", tokens.size());
        return true;
    }
    compares_ = true;
    variableName_ = tokens[0];
    operator_ = tokens[1];
    value_ = tokens[2];
    label_ = tokens[3];
    return true;
}

bool CommandIf::Execute() {
    // GetEngine is checked first because SideText dereferences it for variable lookups.
    if (compares_ && GetEngine() && Holds(operator_, SideText(variableName_), SideText(value_))) {
        JumpToLabel(label_);
    }
    return true;
}

std::string CommandIf::SideText(const std::string& word) const {
    // Only a leading digit marks a literal, so "-5" or "+3" are looked up as variable names.
    if (!word.empty() && word[0] >= '0' && word[0] <= '9') return word;
    return LookUpVariableText(*GetEngine(), word);
}

bool CommandIf::Holds(const std::string& op, const std::string& left, const std::string& right) {
    // Both sides are read as numbers for every operator; "==" alone also accepts identical texts.
    const i32 a = ReadScriptInt(left);
    const i32 b = ReadScriptInt(right);
    if (op == "!=") return a != b;
    if (op == "==") return a == b || left == right;
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    // An unknown operator never holds, so such a line never jumps.
    return false;
}

}  // namespace vosk
