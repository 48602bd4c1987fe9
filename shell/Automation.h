#pragma once
// A script of made-up input for runs without a person: end-to-end tests and demonstrations. The
// main loop runs one step of it per pass, before the window's messages are taken; input goes in
// as platform events, so it takes the same road as real input. Named by the environment variable
// VOSK_AUTOMATION (a file), it is read once at start.
//
// One command per line, "#" starts a comment. Waiting commands hold the script until they are
// met; every other command runs at once and the script goes on to the next line.
//   wait N             let N passes of the main loop go by
//   ticks N            let N ticks (10 ms) of the game clock go by; with the clock held, move
//                      it on by N at once and let one pass draw the result
//   clock hold|run     hold the game clock (only "ticks" moves it), or let it run again; two
//                      shots a number of ticks apart then show exactly that much movement,
//                      however slowly the program runs
//   waitfile PATH      wait until the file exists
//   waitscene TYPE     wait until the scene of that type name runs, started and with no switch
//                      pending (after its opening fade)
//   waitsound NAME     wait until a sound channel plays the archive entry NAME, its sound started
//                      on the mixer
//   waitclick          wait until the scene shows a whole line or page and goes on at a click,
//                      clicking a line that still types whole, as a reader does: one
//                      "waitclick" and one "click" turn exactly one page however slowly the
//                      program runs
//   readto ID          read on, clicking as "waitclick" does, until the line numbered ID stands
//                      whole
//   waitmovie          wait until a movie plays and its first picture is on the screen
//   waitchange L T R B wait until the composed picture inside the rectangle (game points, right
//                      and bottom outside) differs from what it showed when the wait began:
//                      something came, moved or went there, however long that takes
//   touch PATH         create the file (empty)
//   move X Y           pointer to the game point (X, Y)
//   down X Y / up X Y  left button pressed / released at the game point
//   click X Y          left button pressed and released at the game point
//   wheel N            the wheel turned N notches (positive: away from the player)
//   rclick X Y         right button pressed and released at the game point
//   key NAME           a key pressed and released: "alt+f4", "ctrl+shift+alt+y", "return"
//   hold NAME          a key pressed and kept down ("hold ctrl" skips as long as it is held)
//   release NAME       the held key released
//   answer WORD        the next message box is answered yes, no, ok or cancel
//   menu ID            the next popup menu chooses the command ID (decimal or 0x hexadecimal)
//   comment TEXT       the next save comment asked for is TEXT (UTF-8), confirmed
//   shot PATH          write the composed picture as a PNG file
//   close              the window's close button
//   signal             a termination signal
//   limit N            end the run (in order, exit code 3) once N passes have gone by
//   timeout SECONDS    the same once that many seconds have gone by
//   echo TEXT          TEXT on standard error
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class ImageSurface;
class PlatformWindow;

class Automation {
  public:
    static constexpr const char* kEnvironmentVariable = "VOSK_AUTOMATION";
    static constexpr int kLimitExitCode = 3;

    // Null when the variable is not set. A script that cannot be read or parsed is reported on
    // standard error and gives an automation that ends the run at once (exit code 3).
    static std::unique_ptr<Automation> FromEnvironment();
    // False, with the line's number and text in `error`, for a command it does not know.
    [[nodiscard]] bool Parse(const std::string& text, std::string* error);

    // Installs the answering of message boxes and popup menus from the script.
    void Install();
    // Takes the answering out again.
    void Uninstall();
    // One pass: runs commands until one waits. The window takes the input; the screen is what a
    // "shot" writes (either may be null).
    void Step(PlatformWindow* window, const ImageSurface* screen);
    // The pass limit was reached: the run is to end in order.
    bool LimitReached() const { return limitReached_; }
    bool Finished() const { return next_ >= commands_.size(); }
    u64 Passes() const { return passes_; }

  private:
    struct Command {
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };

    // False while the command waits.
    bool Run(Command& command, PlatformWindow* window, const ImageSurface* screen);
    int AnswerBox(const std::string& caption, const std::string& text, u32 flags);

    std::vector<Command> commands_;
    size_t next_ = 0;
    u64 passes_ = 0;
    u64 waitUntil_ = 0;
    u64 ticksUntil_ = 0;
    bool waiting_ = false;
    u64 limit_ = 0;
    u64 timeoutMs_ = 0;
    u64 startMs_ = 0;
    bool limitReached_ = false;
    // What the rectangle of a "waitchange" showed when the wait began.
    std::vector<u32> areaBefore_;
    std::deque<int> boxAnswers_;
    std::deque<u32> menuAnswers_;
    std::deque<std::string> commentAnswers_;
};

}  // namespace vosk
