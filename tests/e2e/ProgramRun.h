#pragma once
// Runs the program as a player would: a copy of the executable in a game folder of its own,
// with the archives the test built beside it, its own home and runtime folders, headless SDL
// drivers and an automation script; standard error is kept in a file.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "core/ZArchiveFileReader3.h"

namespace vosk {
class ArchiveSet;
class ImageSurface;
}

namespace vosk::test {

class GameFolder {
  public:
    // A fresh folder below the build folder, with the program copied in.
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The eight archives, with the title's picture (a known pattern) and its hover picture in
    // "sys" and nothing else; with a volume size, data runs on into volumes "A", "B"... of it.
    void WriteArchives(u64 volumeSize = 0);
    // The demo game's archives (and key file, if any) copied in; false when the demo game has
    // not been built.
    bool CopyDemoGame();
    // Writes the first patch of the archive of `kind` ("sys1.paz" for "sys"), holding these
    // entries (name and bytes): they stand in for the entries of those names. False when it
    // cannot be written.
    bool WritePatch(int kind,
                    const std::vector<std::pair<std::string, std::string>>& entries) const;
    bool WriteSysPatch(const std::vector<std::pair<std::string, std::string>>& entries) const;
    // Writes "scr.paz" holding one script, "test.sc" (the script New game starts), in place of
    // the scripts the folder had. False when it cannot be written.
    bool WriteStartScript(const std::string& text) const;
    void Remove(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::string ReadText(const std::string& name) const;
    // The comment in the header of the saved game `name`; nothing when the header does not read.
    std::optional<std::string> SaveComment(const std::string& name) const;
    // The title's picture as the archive holds it, as 32-bit pixels.
    static std::vector<u32> TitlePixels();
    // A picture of the folder's archives (picture slot 0-9), decoded as the program does.
    bool LoadArchivePicture(int slot, const std::string& name, ImageSurface* picture) const;
    // Where the folder's archive of `kind` keeps entry `name`, read with the game's keys; a
    // test failure and an empty entry when it is not listed.
    PazEntry ListedEntry(int kind, const std::string& name) const;
    // The bytes of entry `name` in the folder's archive of `kind`, read with the game's keys; a
    // test failure and no bytes when it cannot be read.
    std::vector<u8> EntryBytes(int kind, const std::string& name) const;

  private:
    // The folder's archives, read with the game's keys; a test failure when they do not open.
    bool OpenArchives(ArchiveSet& archives) const;

    std::string path_;
};

// How long a run may take before the automation ends it (exit code 3), whatever shorter timeout
// its script asks for: a busy machine may be many times slower than an idle one, so the deadline
// only stops a run that hangs. The scripts wait for what they check, never for a fixed time.
inline constexpr std::chrono::seconds kRunDeadline{600};

struct RunResult {
    int exitCode = -1;   // -1: did not end by itself (killed at the safety limit)
    std::string errors;  // standard error
};

struct RunOptions {
    std::string display;   // an X display (":N"); headless when empty
    std::string argument;  // one command-line argument when not empty
    // When not empty, the sound output is written to this file (16-bit samples as the device
    // plays them) rather than thrown away, so a test can tell that sound was mixed.
    std::string soundFile;
    // Killed when it has not ended by then; never before the run deadline and 30 s more.
    std::chrono::seconds safetyLimit{60};
    // The runtime folder ($XDG_RUNTIME_DIR) when not empty; else the game folder's "runtime".
    std::string runtimeFolder;
    // The folder the program is started in when not empty; else the test's own.
    std::string workingFolder;
    // When not 0, the bytes any file the program writes may grow to (RLIMIT_FSIZE, as "ulimit
    // -f" sets it), with the signal for passing it at its default: ending the process.
    rlim_t fileSizeLimit = 0;
    // When not empty, the program is killed at the rename that would put a file of this name in
    // place, before the file system changes: a kill in the middle of a write.
    std::string killAtRenameTo;
    // File permissions bind the program even when the tests run as the superuser (its override
    // of them is dropped). A run that cannot drop it ends at once with kNoPermissionDrop.
    bool filePermissionsBind = false;
    // A program still running when its run is dropped is ended at once rather than waited for:
    // one whose script leaves its ending to the test (a window on a desktop waits for a player)
    // would otherwise run on to its deadline after a test that stopped early.
    bool endWhenDropped = false;
};

// The exit status of a run that could not be made to honour file permissions.
inline constexpr int kNoPermissionDrop = 122;

class ProgramRun {
  public:
    // Starts the program in the folder with the automation script; headless, or on the X
    // display named (":N") when there is one; with one command-line argument when not empty.
    ProgramRun(const GameFolder& folder, const std::string& script, const std::string& tag,
               const std::string& display = "", const std::string& argument = "");
    ProgramRun(const GameFolder& folder, const std::string& script, const std::string& tag,
               const RunOptions& options);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits for the program to end (killing it after the safety limit).
    RunResult Wait();
    // Waits for a program that was told to end for up to the limit, and ends it then (exit code
    // -1): one that runs on would otherwise be waited for up to its deadline.
    RunResult WaitForEnd(std::chrono::milliseconds limit);
    // Whether the file has appeared before the program ended (polls while it runs).
    bool WaitForFile(const std::string& path);
    // Whether the program still runs.
    bool Running();
    pid_t Pid() const { return pid_; }

  private:
    // Waits for the end for up to the limit, killing the program then.
    RunResult Reap(std::chrono::milliseconds limit);

    const GameFolder& folder_;
    std::string errorsPath_;
    std::chrono::seconds safetyLimit_;
    bool endWhenDropped_ = false;
    pid_t pid_ = -1;
    bool done_ = false;
    RunResult result_;
};

// Equal up to the rounding of a blend at full opacity, which may take one step off a channel;
// `steps` more for a pixel that went through several blends.
bool SameColour(u32 a, u32 b, int steps = 1);
// Pixels of the area that differ between two shots (same size, the area inside both).
size_t DifferingIn(const ImageSurface& a, const ImageSurface& b, const Rect& area);
// Pixels of the message window's area that differ between two shots.
size_t DifferingInMessageArea(const ImageSurface& a, const ImageSurface& b);
// The foot of the scene above the message window (mode 10 puts the window at y 412).
inline constexpr int kSceneBottom = 400;

// The "waitchange" command for the area: the script goes on once the picture there changes.
std::string WaitForChangeIn(const Rect& area);

// The path of the `index`th shot of a series in the game folder: "<name><index>.png".
std::string ShotPath(const GameFolder& game, const std::string& name, int index);
// A script taking `count` shots of a series, `spacing` ticks of waiting before each.
std::string ShotSeries(const GameFolder& game, const std::string& name, int count, int spacing);
// The same with the game clock held and moved on exactly `ticks` between the shots, so that what
// runs on it shows the same frames however slowly the program runs; the clock runs again after.
std::string HeldShotSeries(const GameFolder& game, const std::string& name, int count, int ticks);

// The 16-bit samples of a run's sound output (RunOptions::soundFile) that are not silence.
size_t SoundingSamples(const std::string& path);

// Runs to the end, with one command-line argument when not empty.
RunResult RunProgram(const GameFolder& folder, const std::string& script,
                     const std::string& tag = "run", const std::string& argument = "");
RunResult RunProgram(const GameFolder& folder, const std::string& script, const std::string& tag,
                     const RunOptions& options);

// A page of the demo story read as a reader does: once the line stands whole, one click goes on.
inline constexpr const char* kDemoPage = "waitclick\nclick 500 300\n";
// The start of a script through the demo story as a player clicks it: New game and the lines to
// the choice (the bell's counted lines pause for their timer). The run may take `timeoutSeconds`,
// or the run deadline when that is longer.
std::string DemoToTheChoice(int timeoutSeconds);
// DemoToTheChoice, the third choice (stay on the quay), then `quayPages` pages from the quay's
// first on.
std::string DemoToTheQuay(int timeoutSeconds, int quayPages);
// The centres of the choice bars: the lighthouse, the market, staying on the quay.
inline constexpr int kLighthouseBarY = 185;
inline constexpr int kMarketBarY = 225;
inline constexpr int kStayBarY = 265;

// A picture of the game's archives, read as the program reads it; false when missing.
bool LoadDemoPicture(const GameFolder& game, int slot, const std::string& name,
                     ImageSurface* picture);

// The folder's "system.dat" as the story leaves it once played to its end (the title's extras
// open), with the other system variables named set to 1 as well; false when it could not be
// written.
bool MarkTheStoryEnded(const GameFolder& game, const std::vector<std::string>& alsoSet = {});

}  // namespace vosk::test
