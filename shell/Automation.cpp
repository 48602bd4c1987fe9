/*
 * Reads a script of made-up input, keeps it as parsed commands, and plays it one main-loop pass at
 * a time. FromEnvironment reads the file, and Parse turns each line into a verb with a checked
 * number of words, folding "limit" and "timeout" into settings. Step then counts the pass, checks
 * those limits and runs commands through Run until one waits. Waiting commands keep their progress
 * in waiting_, waitUntil_, ticksUntil_ and areaBefore_, and Step clears waiting_ when a command
 * completes. Answers for message boxes, popup menus and save comments wait in queues, and the
 * handlers set by Install take one answer from them per question.
 */
#include "shell/Automation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Rect.h"
#include "core/TextToolkit.h"
#include "core/TickClock.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PngWriter.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/PopupMenu.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowTimers.h"
#include "shell/AppGlobals.h"
#include "shell/CommentPrompt.h"
#include "shell/MainWindow.h"
#include "shell/SceneMachine.h"
#include "sound/SoundChannelTable.h"

namespace vosk {

namespace {

// Any successful stat counts, so a folder of that name also meets "waitfile".
bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Base 0 lets strtoull read "0x1F" as 31 and a leading 0 as octal. Text with anything after the
// digits, such as "12ms", is refused and leaves `value` untouched.
bool ParseNumber(const std::string& text, u64* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (!end || *end != '\0') return false;
    *value = v;
    return true;
}

// A key's name: letters, digits, f1 to f12 and a few named keys.
int KeyOfName(const std::string& name) {
    // Single letters and digits map by their offset from the A and 0 keys, so "c" gives kVkA + 2.
    // Names arrive in lower case because ParseKey lowers them first.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return kVkA + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return kVk0 + (name[0] - '0');
    // Only f1 to f12 are taken here: "f5" gives kVkF1 + 4, while "f13" or "fx" fall through to the
    // table below and end at 0.
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        if (ParseWholeDecimal(name.substr(1), n) && n >= 1 && n <= 12) return kVkF1 + n - 1;
    }
    static const struct {
        const char* name;
        int vk;
    } kNames[] = {
        {"return", kVkReturn}, {"enter", kVkReturn},  {"escape", kVkEscape}, {"esc", kVkEscape},
        {"space", kVkSpace},   {"tab", kVkTab},       {"back", kVkBack},     {"up", kVkUp},
        {"down", kVkDown},     {"left", kVkLeft},     {"right", kVkRight},   {"apps", kVkApps},
        {"pageup", kVkPrior},  {"pagedown", kVkNext}, {"home", kVkHome},     {"end", kVkEnd},
        {"ctrl", kVkControl},  {"shift", kVkShift},   {"alt", kVkMenu}};
    for (const auto& k : kNames) {
        if (name == k.name) return k.vk;
    }
    // 0 marks an unknown name, and ParseKey turns it into failure.
    return 0;
}

// "ctrl+shift+alt+y": the key and the modifiers held with it.
bool ParseKey(const std::string& keyName, int* vk, u32* modifiers) {
    *modifiers = 0;
    // Each piece before a "+" must be a modifier name. The loop stops at the last "+" that has
    // something after it, so "ctrl+shift+y" leaves "y" with control and shift set. "ctrl+" stays
    // whole and fails as a key name, and "shift" alone is the shift key itself with no modifiers.
    std::string rest = LowerAscii(keyName);
    for (;;) {
        const size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        const std::string part = rest.substr(0, plus);
        if (part == "ctrl") {
            *modifiers |= kModControl;
        } else if (part == "shift") {
            *modifiers |= kModShift;
        } else if (part == "alt") {
            *modifiers |= kModAlt;
        } else {
            return false;
        }
        rest = rest.substr(plus + 1);
    }
    *vk = KeyOfName(rest);
    return *vk != 0;
}

// Maps yes, no, ok and cancel, in any letter case, to the message-box answer ids. Any other word
// leaves `answer` unchanged and returns false.
bool ParseAnswer(const std::string& word, int* answer) {
    const std::string w = LowerAscii(word);
    if (w == "yes")
        *answer = kIdYes;
    else if (w == "no")
        *answer = kIdNo;
    else if (w == "ok")
        *answer = kIdOk;
    else if (w == "cancel")
        *answer = kIdCancel;
    else
        return false;
    return true;
}

// Gives the number of words each verb takes; Parse refuses a line whose count differs.
struct Arity {
    const char* verb;
    size_t args;  // SIZE_MAX: the rest of the line
};

// A verb with this count takes the rest of the line, spaces included, as its one argument, so
// "echo  hello world" gives "hello world".
constexpr size_t kRestOfLine = static_cast<size_t>(-1);

constexpr Arity kVerbs[] = {
    {"wait", 1},      {"waitfile", 1}, {"touch", 1}, {"move", 2},
    {"waitmovie", 0}, {"waitchange", 4},
    {"down", 2},      {"up", 2},       {"click", 2}, {"rclick", 2},
    {"key", 1},       {"answer", 1},   {"menu", 1},  {"shot", 1},
    {"close", 0},     {"signal", 0},   {"limit", 1}, {"echo", kRestOfLine},
    {"waitscene", 1}, {"timeout", 1},  {"wheel", 1}, {"comment", kRestOfLine},
    {"hold", 1},      {"release", 1},  {"ticks", 1}, {"clock", 1},
    {"waitclick", 0}, {"readto", 1},   {"waitsound", 1},
};

void PressKeys(const PlatformWindow& window, int vk, u32 modifiers) {
    // The modifier keys go down first, as a person presses them.
    u32 held = 0;
    // The mask sent with each modifier's press holds that modifier and those pressed before it, so
    // with control and shift the shift press carries both.
    for (const auto& [bit, key] : {std::pair{kModControl, kVkControl},
                                   std::pair{kModShift, kVkShift}, std::pair{kModAlt, kVkMenu}}) {
        if (!(modifiers & bit)) continue;
        held |= bit;
        InjectKey(window, key, held, true);
    }
    InjectKey(window, vk, modifiers, true);
    InjectKey(window, vk, modifiers, false);
    // Modifiers are released in reverse order, each with the mask of the modifiers still down
    // after it, so the last release carries 0.
    for (const auto& [bit, key] : {std::pair{kModAlt, kVkMenu}, std::pair{kModShift, kVkShift},
                                   std::pair{kModControl, kVkControl}}) {
        if (!(modifiers & bit)) continue;
        held &= ~bit;
        InjectKey(window, key, held, false);
    }
}

// Where "waitclick" clicks a typing line whole: the middle of the scene, clear of the menus and
// the message window's buttons, where the scripts click to read on.
constexpr int kReadingX = 500;
constexpr int kReadingY = 300;

// The rectangle "L T R B" of a command's words; false when a word is no number.
bool ParseRect(const std::vector<std::string>& words, Rect* area) {
    // Needs exactly four words. Parse rejects any "waitchange" line that fails this, which is why
    // Run can ignore the result.
    return words.size() == 4 && ParseWholeDecimal(words[0], area->left) &&
           ParseWholeDecimal(words[1], area->top) && ParseWholeDecimal(words[2], area->right) &&
           ParseWholeDecimal(words[3], area->bottom);
}

// The screen's pixels inside the area, row by row (none without a screen).
std::vector<u32> AreaPixels(const ImageSurface* screen, const Rect& area) {
    std::vector<u32> pixels;
    if (!screen) return pixels;
    // The area is clipped to the screen first, so {-10, -10, 5, 5} reads the 25 pixels from (0, 0)
    // to (4, 4).
    const Rect inside{std::max(area.left, 0), std::max(area.top, 0),
                      std::min(area.right, screen->GetWidth()),
                      std::min(area.bottom, screen->GetHeight())};
    if (inside.IsEmpty()) return pixels;
    pixels.reserve(static_cast<size_t>(inside.Width()) * static_cast<size_t>(inside.Height()));
    for (i32 y = inside.top; y < inside.bottom; ++y)
        for (i32 x = inside.left; x < inside.right; ++x) pixels.push_back(screen->GetPixel(x, y));
    return pixels;
}

// A left click: the pointer moves to the point, then button 1 is pressed and released there.
void InjectLeftClick(const PlatformWindow& window, int x, int y) {
    InjectMouseMove(window, x, y);
    InjectMouseButton(window, 1, x, y, true);
    InjectMouseButton(window, 1, x, y, false);
}

}  // namespace

// Returns null only when the variable is unset or empty. An unreadable file or a failed parse
// still gives an object, but with no commands and limit 1, so the first Step sets LimitReached.
// The error text stays "cannot be read" when the file could not be opened.
std::unique_ptr<Automation> Automation::FromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);
    if (!path || !*path) return nullptr;
    auto automation = std::make_unique<Automation>();
    std::ifstream in(path);
    std::string error = "cannot be read";
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || !automation->Parse(text.str(), &error)) {
        std::fprintf(stderr, "vosk: automation script %s: %s\n", path, error.c_str());
        automation->commands_.clear();
        automation->limit_ = 1;
    }
    return automation;
}

// Each line loses a trailing carriage return and everything from "#". Blank lines are skipped but
// still counted, so error line numbers match the file. For example, "click 10 20 # go" becomes
// verb "click" with args "10" and "20".
bool Automation::Parse(const std::string& text, std::string* error) {
    commands_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t hash = line.find('#');
        const std::string body = hash == std::string::npos ? line : line.substr(0, hash);
        std::istringstream words(body);
        Command command;
        command.line = number;
        if (!(words >> command.verb)) continue;
        const Arity* arity = nullptr;
        for (const Arity& a : kVerbs) {
            if (command.verb == a.verb) arity = &a;
        }
        bool ok = arity != nullptr;
        if (ok && arity->args == kRestOfLine) {
            std::string rest;
            std::getline(words >> std::ws, rest);
            command.args.push_back(rest);
        } else if (ok) {
            std::string word;
            while (words >> word) command.args.push_back(word);
            ok = command.args.size() == arity->args;
        }
        // A failure clears every command parsed so far, so a script is taken whole or not at all.
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + ": " + line;
            commands_.clear();
            return false;
        }
        Rect area;
        if (command.verb == "waitchange" && !ParseRect(command.args, &area)) {
            if (error) *error = "line " + std::to_string(number) + ": " + line;
            commands_.clear();
            return false;
        }
        // These two are settings, not commands: they apply from the first pass wherever they
        // stand, and a later one overrides an earlier one. A timeout of 5 is stored as 5000 ms.
        if (command.verb == "limit" || command.verb == "timeout") {
            u64* target = command.verb == "limit" ? &limit_ : &timeoutMs_;
            if (!ParseNumber(command.args[0], target)) {
                if (error) *error = "line " + std::to_string(number) + ": " + line;
                return false;
            }
            if (command.verb == "timeout") timeoutMs_ *= 1000;
            continue;
        }
        commands_.push_back(std::move(command));
    }
    return true;
}

// Each box uses up one queued answer, oldest first, and the box is written to standard error only
// when such an answer exists.
int Automation::AnswerBox(const std::string& caption, const std::string& text, u32 flags) {
    MessageBoxRequest request{text, caption, flags};
    // Without a scripted answer the box is shown (in the game picture under a display; on
    // standard error with its default answer without one).
    if (boxAnswers_.empty()) return 0;
    WriteMessageBoxToStderr(request);
    const int answer = boxAnswers_.front();
    boxAnswers_.pop_front();
    return answer;
}

// The three handlers keep a pointer to this automation, and Uninstall takes them out again. Each
// one answers from the front of its queue; with an empty queue it gives 0, or a reply left
// unanswered.
void Automation::Install() {
    SetMessageBoxHandler(
        [this](const MessageBoxRequest& r) { return AnswerBox(r.caption, r.text, r.flags); });
    SetPopupMenuChooser([this](const PopupMenu&, int, int) -> u32 {
        if (menuAnswers_.empty()) return 0;
        const u32 command = menuAnswers_.front();
        menuAnswers_.pop_front();
        return command;
    });
    SetCommentHandler([this](const std::string&) {
        CommentReply reply;
        if (commentAnswers_.empty()) return reply;
        reply.answered = reply.accepted = true;
        reply.text = std::move(commentAnswers_.front());
        commentAnswers_.pop_front();
        return reply;
    });
}

void Automation::Uninstall() {
    SetCommentHandler({});
    SetMessageBoxHandler({});
    SetPopupMenuChooser({});
}

// Every call counts as a pass, even after the script has finished, so "limit" and "timeout" still
// end a run that has run out of commands. The timeout counts from the first pass, not from reading
// the script, and with limit 1 the first pass already sets LimitReached.
void Automation::Step(PlatformWindow* window, const ImageSurface* screen) {
    ++passes_;
    const u64 now = WindowTimers::MonotonicMs();
    if (passes_ == 1) startMs_ = now;
    if (limit_ != 0 && passes_ >= limit_) limitReached_ = true;
    if (timeoutMs_ != 0 && now - startMs_ >= timeoutMs_) limitReached_ = true;
    // Commands run back to back within one pass until one returns false. waiting_ is cleared after
    // each completed command so the next waiting command starts its own wait.
    while (next_ < commands_.size()) {
        if (!Run(commands_[next_], window, screen)) return;
        ++next_;
        waiting_ = false;
    }
}

// Returns true when the command is done. Waiting verbs fix their target on the first call, while
// waiting_ is false, and test it on later calls. Every other verb does its work once and returns
// true, and input verbs do nothing on a bad argument or a missing window.
bool Automation::Run(Command& c, PlatformWindow* window, const ImageSurface* screen) {
    const auto arg = [&c](size_t i) { return i < c.args.size() ? c.args[i] : std::string(); };
    // Reads args 0 and 1 as a game point and converts it to window client coordinates; it returns
    // false when either word is not a whole number.
    const auto point = [&](int* x, int* y) {
        if (!ParseWholeDecimal(arg(0), *x) || !ParseWholeDecimal(arg(1), *y)) return false;
        GameToClient(x, y);
        return true;
    };
    int x = 0, y = 0;
    if (c.verb == "wait") {
        u64 n = 0;
        ParseNumber(arg(0), &n);
        // The target is fixed on the first call: with passes_ at 10, "wait 3" completes on pass
        // 13, and "wait 0" completes at once.
        if (!waiting_) {
            waiting_ = true;
            waitUntil_ = passes_ + n;
        }
        return passes_ >= waitUntil_;
    }
    if (c.verb == "ticks") {
        u64 n = 0;
        ParseNumber(arg(0), &n);
        TickClock& clock = GetTickClock();
        if (!waiting_) {
            waiting_ = true;
            // With the clock held, Advance moves it by N now and the command completes on the next
            // pass, after one drawing. With the clock running, the wait lasts until gameTicks
            // reaches its starting value plus N. A waitUntil_ of 0 tells the two cases apart on
            // later calls.
            if (clock.IsHeld()) {
                clock.Advance(static_cast<u32>(n));
                waitUntil_ = passes_ + 1;
                ticksUntil_ = 0;
            } else {
                waitUntil_ = 0;
                ticksUntil_ = clock.gameTicks.load() + n;
            }
        }
        if (waitUntil_ != 0) return passes_ >= waitUntil_;
        return clock.gameTicks.load() >= ticksUntil_;
    }
    if (c.verb == "clock") {
        GetTickClock().SetHeld(arg(0) == "hold");
        return true;
    }
    if (c.verb == "waitfile") return FileExists(arg(0));
    if (c.verb == "waitsound") return GetSoundChannels().IsEntryPlaying(arg(0));
    if (c.verb == "waitscene") {
        const SceneMachine& machine = App().scenes;
        const Scene* scene = machine.Current();
        // Completes only once a scene of the named type is current and started, with no scene
        // switch pending.
        return scene && !machine.HasPending() && scene->IsStarted() &&
               arg(0) == scene->GetTypeName();
    }
    if (c.verb == "waitmovie") return IsMovieShowing();
    if (c.verb == "waitchange") {
        Rect area;
        ParseRect(c.args, &area);
        std::vector<u32> now = AreaPixels(screen, area);
        // The first call records the area's pixels and always waits; each later call compares the
        // current pixels with that record.
        if (waiting_) return now != areaBefore_;
        waiting_ = true;
        areaBefore_ = std::move(now);
        return false;
    }
    if (c.verb == "waitclick" || c.verb == "readto") {
        // Input given earlier in this pass is taken only after it: the scene may not have seen
        // the last click yet.
        if (!waiting_) {
            waiting_ = true;
            waitUntil_ = passes_ + 1;
        }
        const SceneMachine& machine = App().scenes;
        const Scene* scene = machine.Current();
        // Nothing is checked before waitUntil_, without a scene, or while a switch is pending.
        if (passes_ < waitUntil_ || !scene || machine.HasPending()) return false;
        const Scene::ShownLineInfo line = scene->ShownLine();
        const bool reading = c.verb == "readto";
        int target = -1;
        // "waitclick" accepts any whole line, while "readto 7" accepts only a whole line whose id
        // is 7.
        const bool arrived = !reading || (ParseWholeDecimal(arg(0), target) && line.id == target);
        if (line.state == Scene::LineState::kWhole && arrived) return true;
        // A reader clicks the typing away, and reading on, a whole line that is not yet the one
        // sought; either stands changed a pass later.
        const bool click = line.state == Scene::LineState::kTyping ||
                           (reading && line.state == Scene::LineState::kWhole);
        // The click goes to the fixed reading point, and waitUntil_ moves on one pass so the state
        // is read only after the scene has taken the click. Without a window nothing is clicked
        // and the wait goes on.
        if (click && window) {
            int x = kReadingX, y = kReadingY;
            GameToClient(&x, &y);
            InjectLeftClick(*window, x, y);
            waitUntil_ = passes_ + 1;
        }
        return false;
    }
    if (c.verb == "touch") {
        // Opening an output stream creates the file, or empties one that already exists.
        std::ofstream(arg(0)).flush();
    } else if (c.verb == "echo") {
        std::fprintf(stderr, "%s\n", arg(0).c_str());
    } else if (c.verb == "answer") {
        int answer = 0;
        // An unknown word is dropped and no answer is queued.
        if (ParseAnswer(arg(0), &answer)) boxAnswers_.push_back(answer);
    } else if (c.verb == "comment") {
        commentAnswers_.push_back(arg(0));
    } else if (c.verb == "menu") {
        u64 id = 0;
        // The id is read like any number, so "0x20" queues 32; wider values are cut to 32 bits.
        if (ParseNumber(arg(0), &id)) menuAnswers_.push_back(static_cast<u32>(id));
    } else if (c.verb == "shot") {
        // A missing screen or a failed write only prints a message; the script goes on.
        if (!screen || !SaveSurfacePng(screen, arg(0))) {
            std::fprintf(stderr, "vosk: automation: no picture written to %s\n", arg(0).c_str());
        }
    } else if (c.verb == "signal") {
        // Needs no window, so it is handled before the window check below.
        InjectQuitSignal();
    } else if (!window) {
        // Input needs the window; without one the command is dropped.
    } else if (c.verb == "close") {
        InjectWindowClose(*window);
    } else if (c.verb == "wheel") {
        // A word that is not a number turns the wheel 0 notches.
        InjectMouseWheel(*window, ScanDecimalOr(arg(0), 0));
    } else if (c.verb == "key") {
        int vk = 0;
        u32 modifiers = 0;
        if (ParseKey(arg(0), &vk, &modifiers)) PressKeys(*window, vk, modifiers);
    } else if (c.verb == "hold" || c.verb == "release") {
        int vk = 0;
        u32 modifiers = 0;
        // Sends a single press or release that carries the parsed modifiers, without pressing the
        // modifier keys themselves.
        if (ParseKey(arg(0), &vk, &modifiers)) InjectKey(*window, vk, modifiers, c.verb == "hold");
    } else if (point(&x, &y)) {
        if (c.verb == "move") {
            InjectMouseMove(*window, x, y);
        } else if (c.verb == "click") {
            InjectLeftClick(*window, x, y);
        } else if (c.verb == "down") {
            InjectMouseMove(*window, x, y);
            InjectMouseButton(*window, 1, x, y, true);
        } else if (c.verb == "up") {
            // Releases without moving the pointer, so a drag is "down", then "move", then "up".
            InjectMouseButton(*window, 1, x, y, false);
        } else if (c.verb == "rclick") {
            InjectMouseMove(*window, x, y);
            // Button 3 is the right button here.
            InjectMouseButton(*window, 3, x, y, true);
            InjectMouseButton(*window, 3, x, y, false);
        }
    }
    return true;
}

}  // namespace vosk
