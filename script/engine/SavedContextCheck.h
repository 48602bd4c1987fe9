#pragma once
// A context read from a saved game is data from a file: before any of it reaches the engine its
// numbers are brought into what the stage, the panel and the sounds can take. Positions far off
// every picture and colour filters past their ends are clamped (the screen looks the same); what
// has no sensible nearby value (an angle that is not a number, a message window the program does
// not have) refuses the whole save, so a load either shows a sound screen or changes nothing.
#include <string>

namespace vosk {

class ScriptEngineContext;

// The farthest a saved stage, stand or character layer position may lie from the screen's
// origin. Far beyond any picture, and small enough that adding a picture's size to it never
// overflows.
inline constexpr int kSavedPositionLimit = 1 << 20;

// Clamps `context` in place; false, with the reason in words for the player, when the save must
// be refused.
[[nodiscard]] bool CheckSavedContext(ScriptEngineContext& context, std::string& reason);

}  // namespace vosk
