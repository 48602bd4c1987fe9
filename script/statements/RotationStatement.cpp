/*
 * Parses a rotation line: mode, destination and source points, start and end angles, direction and
 * duration. On Execute the mode word picks whether to start, set, wait for or finish a rotation,
 * and Foreground() picks between the foreground and background engine calls.
 */
#include "script/statements/RotationStatement.h"

#include "script/engine/ScriptEngine.h"
#include "script/statements/MovementWords.h"

namespace vosk {

bool RotationStatement::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    const size_t n = tokens.size();
    if (n > 0) SetMode(tokens[0]);
    // Missing points and duration become 0, but the angles and direction are set only when their
    // words are there and otherwise keep their earlier values.
    SetDestination({IntWord(tokens, 1, 0), IntWord(tokens, 2, 0)});
    SetSource({IntWord(tokens, 3, 0), IntWord(tokens, 4, 0)});
    if (n > 5) SetStartAngle(ParseAngleWord(tokens[5]));
    if (n > 6) SetEndAngle(ParseAngleWord(tokens[6]));
    if (n > 7) SetDirection(ParseDirectionWord(tokens[7]));
    SetDuration(IntWord(tokens, 8, 0));
    return true;
}

bool RotationStatement::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    const bool fg = Foreground();
    // Modes are compared case-sensitively; any other word does nothing and the script goes on.
    if (mode_ == "start") {
        if (fg) {
            engine->StartRotateFG(destination_, source_, startAngle_, endAngle_, direction_,
                                  duration_);
        } else {
            engine->StartRotateBG(destination_, source_, startAngle_, endAngle_, direction_,
                                  duration_);
        }
    } else if (mode_ == "set") {
        // Setting uses only the start angle and the two points; end angle, direction and duration
        // are not passed.
        fg ? engine->SetRotateFG(startAngle_, destination_, source_)
           : engine->SetRotateBG(startAngle_, destination_, source_);
    } else if (mode_ == "wait") {
        // Waiting and finishing take none of the parsed values.
        fg ? engine->WaitRotateFG() : engine->WaitRotateBG();
    } else if (mode_ == "end") {
        fg ? engine->FinishRotateFG() : engine->FinishRotateBG();
    }
    return true;
}

}  // namespace vosk
