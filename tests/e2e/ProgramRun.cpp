/*
 * Builds throwaway game folders and drives the program in them for end-to-end tests. A GameFolder
 * makes a fresh folder holding a hard link or copy of the program, and either writes archives with
 * a known pattern picture or copies the demo game in; it can also write patches and start scripts,
 * and read entries, pictures and save comments back with the folder's keys. ProgramRun writes the
 * automation script, raising its timeout to the run deadline, then forks. The child sets the
 * environment for headless or X display and dummy or disk sound, sends standard error to a file
 * and execs the program. The parent polls with waitpid and kills the run at the safety limit; Reap
 * reads the error file into the result. The remaining helpers build script text and compare shot
 * pixels.
 */
#include "tests/e2e/ProgramRun.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <thread>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "core/Variable.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/PngWriter.h"
#include "storystate/SavedGameFile.h"
#include "support/ToolRun.h"
#include "tools/paz/PazWriter.h"

namespace vosk::test {

namespace fs = std::filesystem;

namespace {

// The size of the pattern picture; TitlePixels and DifferingInMessageArea take the same size.
constexpr int kWidth = 1024;
constexpr int kHeight = 640;

// A file that does not open reads as no bytes, so a missing error file or save gives an empty
// result rather than a failure.
std::vector<u8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture whose every pixel is known: colour bands that differ in each channel.
void DrawPattern(ImageSurface& surface, bool hover) {
    // The rows are written as 32-bit words through PixelAddress, which needs the 32 bits per pixel
    // asked for here.
    EXPECT_TRUE(surface.Create(kWidth, kHeight, 32));
    for (int y = 0; y < kHeight; ++y) {
        u32* row = reinterpret_cast<u32*>(surface.PixelAddress(0, y));
        for (int x = 0; x < kWidth; ++x) {
            // Worked values: red is x / 4, so x 1023 gives 255 (always 255 in the hover picture);
            // green goes from 0 at y 0 to 255 at y 639; blue is 40 for x 0-63, 200 for x 64-127,
            // and so on.
            const u32 r = hover ? 255 : static_cast<u32>(x / 4);
            const u32 g = static_cast<u32>((y * 255) / (kHeight - 1));
            const u32 b = static_cast<u32>(((x / 64) % 2) ? 200 : 40);
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

// The PNG goes through a scratch file in the folder because the writer saves to a path; the file
// is removed once its bytes are read.
std::vector<u8> PatternPng(const std::string& scratch, bool hover) {
    ImageSurface surface;
    DrawPattern(surface, hover);
    const std::string path = scratch + (hover ? "/hover.png" : "/title.png");
    EXPECT_TRUE(SaveSurfacePng(&surface, path));
    std::vector<u8> bytes = ReadBytes(path);
    std::remove(path.c_str());
    return bytes;
}

// The largest "timeout" of a script in seconds, 0 when it has none.
long TimeoutOf(const std::string& script) {
    std::istringstream lines(script);
    std::string verb;
    long seconds = 0;
    long largest = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        // A line whose first two words are not a word and a number fails the extraction and is
        // skipped. For example, "timeout 40" plus an appended "timeout 600" gives 600.
        if (words >> verb >> seconds && verb == "timeout") largest = std::max(largest, seconds);
    }
    return largest;
}

// The script with its timeout raised to the run deadline (the last "timeout" holds).
std::string WithRunDeadline(const std::string& script) {
    // With a script timeout of 40 and a deadline of 600, this appends "timeout 600"; a script
    // asking for 900 keeps 900. It is appended last so that it is the one in force.
    const long seconds = std::max<long>(TimeoutOf(script), kRunDeadline.count());
    return script + "\ntimeout " + std::to_string(seconds) + "\n";
}

// The script's own "timeout" ends a slow run in order; the kill is only for a run that hangs,
// so it never comes before that timeout and a little more.
std::chrono::seconds SafetyLimitFor(const std::string& script, std::chrono::seconds limit) {
    // For a script carrying "timeout 600" this gives 630 s, well above the default limit of 60 s.
    return std::max(limit, std::chrono::seconds(TimeoutOf(script) + 30));
}

// The superuser reads and writes whatever the permissions say; without these two capabilities
// in the bounding set, the program it starts is held to them like any user.
bool DropPermissionOverride() {
    // A process not running as root has no override to lose. The drop runs in the forked child
    // before exec, so only the program loses the capabilities, not the test process.
    if (geteuid() != 0) return true;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
    }
    return true;
}

// Every option other than these two keeps the default from RunOptions.
RunOptions OptionsFor(const std::string& display, const std::string& argument) {
    RunOptions options;
    options.display = display;
    options.argument = argument;
    return options;
}

}  // namespace

GameFolder::GameFolder() {
    // mkdtemp fills in the X's of the pattern in place; the path stays empty when it fails.
    std::string pattern = std::string(VOSK_E2E_WORK_FOLDER) + "/run-XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    fs::create_directories(path_ + "/home");
    fs::create_directories(path_ + "/runtime");
    // The runtime folder is made private to its owner, as the XDG base directory rules expect of
    // $XDG_RUNTIME_DIR.
    chmod((path_ + "/runtime").c_str(), 0700);
    const std::string program = path_ + "/vosk";
    // A link would not do: the program finds its folder through /proc/self/exe.
    std::error_code ec;
    // A hard link is tried first because it is cheap; the copy covers the case where the link
    // cannot be made, for example across file systems.
    fs::create_hard_link(VOSK_PROGRAM_PATH, program, ec);
    if (ec) fs::copy_file(VOSK_PROGRAM_PATH, program, fs::copy_options::overwrite_existing);
}

GameFolder::~GameFolder() {
    // Kept on request, to look at a failed run's shots and standard error.
    if (std::getenv("VOSK_E2E_KEEP")) return;
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

void GameFolder::WriteArchives(u64 volumeSize) {
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        if (kind == kArchiveBg2 || kind == kArchiveSe2) continue;  // they share a file
        // Volume 0 is the base archive; WritePatch writes number 1.
        paz::ArchiveLayout layout = paz::LayoutForKind(kind, 0, keys);
        layout.volumeSize = volumeSize;
        paz::PazWriter writer(layout);
        // Only the sys archive gets entries; every other kind is written as an empty archive.
        if (kind == kArchiveSys) {
            for (const char* name : {"topmenu0.png", "topmenu0over.png"}) {
                paz::EntryOptions options;
                // Each entry is enciphered with a data key derived from its archive kind and its
                // own name, so the program can find that key again.
                options.dataKey = paz::DataKeyForEntry(kind, name, keys);
                const bool hover = std::string(name) == "topmenu0over.png";
                writer.Add(name, PatternPng(path_, hover), options);
            }
        }
        writer.Write(path_ + "/" + ArchiveKindName(kind));
    }
}

bool GameFolder::CopyDemoGame() {
    const fs::path demo = VOSK_DEMO_FOLDER;
    std::error_code ec;
    if (!fs::is_directory(demo, ec)) return false;
    bool any = false;
    // ec is overwritten by each copy, so `any` becomes true once at least one copy succeeds.
    for (const auto& entry : fs::directory_iterator(demo, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".paz" && p.filename() != kArchiveKeyFileName) continue;
        fs::copy_file(p, fs::path(path_) / p.filename(), fs::copy_options::overwrite_existing, ec);
        any = any || !ec;
    }
    return any;
}

void GameFolder::Remove(const std::string& name) const {
    fs::remove(path_ + "/" + name);
}

bool GameFolder::Exists(const std::string& name) const {
    return fs::exists(path_ + "/" + name);
}

std::string GameFolder::ReadText(const std::string& name) const {
    const std::vector<u8> bytes = ReadBytes(path_ + "/" + name);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> GameFolder::SaveComment(const std::string& name) const {
    const std::vector<u8> bytes = ReadBytes(path_ + "/" + name);
    SavedGameHeader header;
    size_t bodyOffset = 0;
    // Only the comment is wanted here; bodyOffset is filled by the parse and then ignored.
    if (!ParseSaveHeader(std::span(bytes.data(), bytes.size()), header, bodyOffset))
        return std::nullopt;
    return header.comment;
}

namespace {

ArchiveKeys FolderKeys(const std::string& folder) {
    ArchiveKeys keys = ArchiveKeys::Defaults();
    // A key file that does not load records a non-fatal failure, and the defaults are still
    // returned.
    EXPECT_TRUE(keys.LoadOverrides(folder + "/" + kArchiveKeyFileName));
    return keys;
}

}  // namespace

bool GameFolder::WritePatch(int kind,
                            const std::vector<std::pair<std::string, std::string>>& entries) const {
    const ArchiveKeys keys = FolderKeys(path_);
    // Patch number 1 goes to "<kind>1", the file the returned path names.
    paz::PazWriter writer(paz::LayoutForKind(kind, 1, keys));
    for (const auto& [name, bytes] : entries) {
        paz::EntryOptions options;
        options.dataKey = paz::DataKeyForEntry(kind, name, keys);
        writer.Add(name, std::vector<u8>(bytes.begin(), bytes.end()), options);
    }
    return writer.Write(path_ + "/" + ArchiveKindName(kind) + "1");
}

bool GameFolder::WriteSysPatch(
    const std::vector<std::pair<std::string, std::string>>& entries) const {
    return WritePatch(kArchiveSys, entries);
}

bool GameFolder::WriteStartScript(const std::string& text) const {
    const ArchiveKeys keys = FolderKeys(path_);
    paz::PazWriter writer(paz::LayoutForKind(kArchiveScr, 0, keys));
    // The scr archive is rewritten whole, so this one script replaces every script the folder had.
    writer.Add("test.sc", std::vector<u8>(text.begin(), text.end()),
               paz::EntryOptions{.dataKey = paz::DataKeyForEntry(kArchiveScr, "test.sc", keys)});
    return writer.Write(path_ + "/" + ArchiveKindName(kArchiveScr));
}

bool GameFolder::OpenArchives(ArchiveSet& archives) const {
    // ADD_FAILURE does not stop the test; callers get false or empty results and carry on.
    if (archives.Open(path_, FolderKeys(path_))) return true;
    ADD_FAILURE() << "the archives of " << path_ << " do not open";
    return false;
}

PazEntry GameFolder::ListedEntry(int kind, const std::string& name) const {
    ArchiveSet archives;
    if (!OpenArchives(archives)) return {};
    const auto& entries = archives.Get(kind)->Entries();
    const auto found = entries.find(name);
    if (found != entries.end()) return found->second;
    ADD_FAILURE() << name << " is not listed in " << ArchiveKindName(kind) << ".paz";
    return {};
}

std::vector<u8> GameFolder::EntryBytes(int kind, const std::string& name) const {
    ArchiveSet archives;
    if (!OpenArchives(archives)) return {};
    ZArchiveFileReader3* reader = archives.Get(kind);
    // The entry must be opened before ReadWholeEntry reads it; the result of closing it is not
    // checked.
    if (!reader->OpenEntry(name.c_str())) {
        ADD_FAILURE() << name << " cannot be opened in " << ArchiveKindName(kind) << ".paz";
        return {};
    }
    std::vector<u8> bytes = ReadWholeEntry(*reader);
    (void)reader->CloseEntry();
    return bytes;
}

bool GameFolder::LoadArchivePicture(int slot, const std::string& name,
                                    ImageSurface* picture) const {
    const ArchiveKeys keys = FolderKeys(path_);
    ArchiveSet archives;
    if (!archives.Open(path_, keys)) return false;
    // The picture loader reads through a reader and key set globally. Both are reset afterwards
    // because `archives` is destroyed on return, and a later load must not reach through to it.
    SetPictureArchiveReader(slot, archives.Get(slot));
    SetPictureKey(keys.dataKeys[kPictureDataKey]);
    const bool loaded = LoadPictureFromArchive(picture, slot, name, true);
    SetPictureArchiveReader(slot, nullptr);
    SetPictureKey("");
    return loaded;
}

// The pixels are drawn again from the same pattern rather than read from the archive: 1024 × 640
// words, row after row.
std::vector<u32> GameFolder::TitlePixels() {
    ImageSurface surface;
    DrawPattern(surface, false);
    std::vector<u32> pixels;
    for (int y = 0; y < kHeight; ++y) {
        const u32* row = reinterpret_cast<const u32*>(surface.PixelAddress(0, y));
        pixels.insert(pixels.end(), row, row + kWidth);
    }
    return pixels;
}

ProgramRun::ProgramRun(const GameFolder& folder, const std::string& script, const std::string& tag,
                       const std::string& display, const std::string& argument)
    : ProgramRun(folder, script, tag, OptionsFor(display, argument)) {}

ProgramRun::ProgramRun(const GameFolder& folder, const std::string& script, const std::string& tag,
                       const RunOptions& options)
    : folder_(folder),
      errorsPath_(folder / (tag + ".stderr")),
      safetyLimit_(SafetyLimitFor(WithRunDeadline(script), options.safetyLimit)),
      endWhenDropped_(options.endWhenDropped) {
    const std::string& display = options.display;
    const std::string& argument = options.argument;
    const std::string scriptPath = folder / (tag + ".script");
    // The script file must be complete before the fork, because the child passes its path to the
    // program through VOSK_AUTOMATION.
    std::ofstream(scriptPath) << WithRunDeadline(script);
    // The parent only keeps pid_; the environment changes below run in the child alone. A failed
    // fork leaves -1, which Running and Reap skip.
    pid_ = fork();
    if (pid_ == 0) {
        const std::string home = folder / "home";
        const std::string runtime =
            options.runtimeFolder.empty() ? folder / "runtime" : options.runtimeFolder;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (display.empty()) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        } else {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (options.soundFile.empty()) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        } else {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", options.soundFile.c_str(), 1);
        }
        setenv("VOSK_AUTOMATION", scriptPath.c_str(), 1);
        // Each failing step in the child exits with its own code (125, 124, 123, 126,
        // kNoPermissionDrop), so a run's exit code tells which step failed.
        if (!freopen(errorsPath_.c_str(), "w", stderr)) _exit(125);
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(124);
        if (!options.killAtRenameTo.empty()) {
            setenv("LD_PRELOAD", VOSK_KILL_AT_RENAME_LIBRARY, 1);
            setenv("VOSK_KILL_AT_RENAME_TO", options.killAtRenameTo.c_str(), 1);
        }
        if (options.filePermissionsBind && !DropPermissionOverride()) _exit(kNoPermissionDrop);
        if (options.fileSizeLimit != 0) {
            // The soft and hard limits are the same. SIGXFSZ is reset because an ignored signal
            // stays ignored across exec, and the write would then fail with an error instead of
            // ending the process.
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            signal(SIGXFSZ, SIG_DFL);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        }
        const std::string program = folder / "vosk";
        // execl returns only when it fails, which falls through to exit code 126.
        if (argument.empty())
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
}

ProgramRun::~ProgramRun() {
    // A limit of 0 makes Reap kill the program at its first poll if it has not ended yet.
    if (!done_) Reap(endWhenDropped_ ? std::chrono::milliseconds(0) : safetyLimit_);
}

bool ProgramRun::WaitForFile(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    // Polls every 5 ms. When the program ends, its exit code is recorded and the answer is whether
    // the file exists at that moment.
    while (std::chrono::steady_clock::now() - start < safetyLimit_) {
        if (fs::exists(path)) return true;
        int status = 0;
        if (!done_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return fs::exists(path);
        }
        if (done_) return fs::exists(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool ProgramRun::Running() {
    if (done_ || pid_ <= 0) return false;
    int status = 0;
    // waitpid gives 0 while the child runs; any result other than the pid counts as still running.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    done_ = true;
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

RunResult ProgramRun::Wait() {
    return Reap(safetyLimit_);
}

RunResult ProgramRun::WaitForEnd(std::chrono::milliseconds limit) {
    // A limit longer than the safety limit is cut down to it.
    return Reap(std::min<std::chrono::milliseconds>(limit, safetyLimit_));
}

RunResult ProgramRun::Reap(std::chrono::milliseconds limit) {
    if (!done_ && pid_ > 0) {
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        for (;;) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                // A run ended by a signal has no exit status and also reports -1.
                result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            // After SIGKILL a blocking waitpid collects the child so no zombie is left behind; a
            // killed run reports -1.
            if (std::chrono::steady_clock::now() - start >= limit) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                result_.exitCode = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        done_ = true;
    }
    // The error file is read on every call, so calling Wait again after the end returns the same
    // result.
    const std::vector<u8> errors = ReadBytes(errorsPath_);
    result_.errors.assign(errors.begin(), errors.end());
    return result_;
}

// Samples are read as native-endian 16-bit words; a trailing odd byte is not counted.
size_t SoundingSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    size_t sounding = 0;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (sample != 0) ++sounding;
    return sounding;
}

RunResult RunProgram(const GameFolder& folder, const std::string& script, const std::string& tag,
                     const std::string& argument) {
    // An empty display means a headless run.
    ProgramRun run(folder, script, tag, "", argument);
    return run.Wait();
}

RunResult RunProgram(const GameFolder& folder, const std::string& script, const std::string& tag,
                     const RunOptions& options) {
    ProgramRun run(folder, script, tag, options);
    return run.Wait();
}

bool LoadDemoPicture(const GameFolder& game, int slot, const std::string& name,
                     ImageSurface* picture) {
    ArchiveKeys keys = ArchiveKeys::Defaults();
    // Unlike GameFolder::LoadArchivePicture, this reads the key overrides through `game /
    // kArchiveKeyFileName` and keeps the same set-then-reset order for the global reader and key.
    EXPECT_TRUE(keys.LoadOverrides(game / kArchiveKeyFileName));
    ArchiveSet archives;
    if (!archives.Open(game.Path(), keys)) return false;
    SetPictureArchiveReader(slot, archives.Get(slot));
    SetPictureKey(keys.dataKeys[kPictureDataKey]);
    const bool loaded = LoadPictureFromArchive(picture, slot, name, true);
    SetPictureArchiveReader(slot, nullptr);
    SetPictureKey("");
    return loaded;
}

// The alpha byte is not compared. With steps 1, 0xFF102030 and 0xFF112030 match, while 0xFF122030
// does not.
bool SameColour(u32 a, u32 b, int steps) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > steps || cb - ca > steps) return false;
    }
    return true;
}

size_t DifferingIn(const ImageSurface& a, const ImageSurface& b, const Rect& area) {
    size_t differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        const u32* pa = reinterpret_cast<const u32*>(a.PixelAddress(0, y));
        const u32* pb = reinterpret_cast<const u32*>(b.PixelAddress(0, y));
        // A row outside either surface returns the largest size_t, which fails any check that
        // expects few differing pixels.
        if (!pa || !pb) return static_cast<size_t>(-1);
        for (int x = area.left; x < area.right; ++x) {
            if (!SameColour(pa[x], pb[x])) ++differing;
        }
    }
    return differing;
}

std::string DemoToTheChoice(int timeoutSeconds) {
    std::string script = "timeout " + std::to_string(timeoutSeconds) + "\n";
    // Clicks New game at (900, 114), then pages through five lines; the extra wait after the third
    // page lets the timed lines finish.
    script += "waitscene SceneMainMenu\nclick 900 114\nwaitscene SceneGame\nwait 200\n";
    for (int i = 0; i < 5; ++i) {
        script += kDemoPage;
        if (i == 2) script += "wait 150\n";
    }
    return script;
}

std::string DemoToTheQuay(int timeoutSeconds, int quayPages) {
    std::string script = DemoToTheChoice(timeoutSeconds);
    // Clicks the centre of the stay-on-the-quay bar after a short wait for the choice to settle.
    script += "wait 60\nclick 512 " + std::to_string(kStayBarY) + "\nwait 200\n";
    for (int i = 0; i < quayPages; ++i) script += kDemoPage;
    return script;
}

size_t DifferingInMessageArea(const ImageSurface& a, const ImageSurface& b) {
    // The message window's area runs from y 460 to the foot of the 1024 × 640 picture, across its
    // full width.
    return DifferingIn(a, b, Rect{0, 460, kWidth, kHeight});
}

// For example, Rect{760, 270, 920, 345} gives "waitchange 760 270 920 345\n".
std::string WaitForChangeIn(const Rect& area) {
    return "waitchange " + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
           std::to_string(area.right) + " " + std::to_string(area.bottom) + "\n";
}

std::string ShotPath(const GameFolder& game, const std::string& name, int index) {
    return game / (name + std::to_string(index) + ".png");
}

std::string ShotSeries(const GameFolder& game, const std::string& name, int count, int spacing) {
    std::string script;
    for (int i = 0; i < count; ++i)
        script += "wait " + std::to_string(spacing) + "\nshot " + ShotPath(game, name, i) + "\n";
    return script;
}

std::string HeldShotSeries(const GameFolder& game, const std::string& name, int count, int ticks) {
    // The clock is held before the first shot and set running again after the last, so the ticks
    // between shots are exact.
    std::string script = "clock hold\n";
    for (int i = 0; i < count; ++i)
        script += "ticks " + std::to_string(ticks) + "\nshot " + ShotPath(game, name, i) + "\n";
    return script + "clock run\n";
}

bool MarkTheStoryEnded(const GameFolder& game, const std::vector<std::string>& alsoSet) {
    // The save folder must exist before SaveFile writes system.dat. The file is enciphered with
    // the defaults' variable key, and success is a positive return from SaveFile.
    std::filesystem::create_directories(game / "save");
    Variable system;
    system.SetKeptInFile(true);
    system.SetEnciphered(true);
    system.SetCipherKey(ArchiveKeys::Defaults().variableFileKey);
    system.SetFilePath(game / "save", "system.dat");
    system.SetInt("vosk_D001", 1);
    for (const std::string& name : alsoSet) system.SetInt(name, 1);
    return system.SaveFile() > 0;
}

}  // namespace vosk::test
