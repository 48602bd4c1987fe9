#include "shell/Application.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include "core/ArchiveKeys.h"
#include "core/DebugLog.h"
#include "core/FileHandle.h"
#include "core/FileNameCase.h"
#include "core/FileReplacement.h"
#include "core/NameSet.h"
#include "core/StringTable.h"
#include "core/TickClock.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/PopupMenu.h"
#include "platform/SingleInstance.h"
#include "platform/WindowTimers.h"
#include "shell/AppGlobals.h"
#include "shell/ArchiveAccess.h"
#include "shell/Automation.h"
#include "shell/DisplayMode.h"
#include "shell/FontFamilyList.h"
#include "shell/InGameDialogs.h"
#include "shell/JoystickInput.h"
#include "shell/MainLoop.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowMenu.h"
#include "shell/MainWindowProc.h"
#include "shell/MovieWindowHost.h"
#include "shell/Parameters.h"
#include "shell/PrimaryVolume.h"
#include "shell/RenderSetup.h"
#include "shell/SaveFolder.h"
#include "shell/SceneFactory.h"
#include "shell/SceneMachine.h"
#include "shell/ScreenLayout.h"
#include "shell/ShellState.h"
#include "shell/SpeakerNames.h"
#include "shell/SystemParameters.h"
#include "shell/WindowPointer.h"
#include "shell/WindowSizing.h"
#include "sound/CSoundDevice.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundChannelTable.h"

namespace vosk {

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;
constexpr u32 kWindowTimerId = 1;
constexpr u32 kWindowTimerMs = 100;

// Passes the variable stores' change notices on to the current scene.
class SceneVariableListener : public VariableListener {
  public:
    void OnVariableChanged(Variable& store, const std::string& name,
                           const std::string& value) override {
        if (Scene* scene = App().scenes.Current()) scene->OnVariableChanged(store, name, value);
    }
    void OnVariableRemoved(Variable& store, const std::string& name) override {
        if (Scene* scene = App().scenes.Current()) scene->OnVariableRemoved(store, name);
    }
};

DesktopMetrics ReadDesktopMetrics() {
    DesktopMetrics metrics;
    const std::vector<Rect> displays = DisplayBounds();
    if (!displays.empty()) {
        metrics.screenWidth = displays.front().Width();
        metrics.screenHeight = displays.front().Height();
    }
    return metrics;
}

// The objects that live from start-up to exit, in the order they are built; they go in the
// reverse order. What other parts reach globally is published in ShellServices while it lives.
struct AppObjects {
    AppObjects() : pump(window, App().messages), timers(App().messages) {}

    // First in, last out: a new copy cannot start before this one has written its files.
    SingleInstance instance;
    SingleInstance saveFolderLock;
    std::string defaultFontName = Parameters::kDefaultFontName;
    FontFamilyList fonts;
    SceneVariableListener variableListener;
    RenderSetup render;
    std::unique_ptr<Parameters> parameters;
    DisplayMode displayMode;
    JoystickInput joystick;
    PlatformWindow window;
    std::unique_ptr<PlatformDisplayBackend> displayBackend;
    EventPump pump;
    WindowTimers timers;
    WindowPointer pointer;
    // Goes before the sound device it plays through.
    std::unique_ptr<MoviePlayer> movies;
};

MoviePlayerEnvironment MovieEnvironment(CSoundDevice& sound) {
    MoviePlayerEnvironment env;
    env.layers = &GetLayerManager();
    env.sound = &sound;
    env.channels = &GetSoundChannels();
    env.gameVariables = &GetGameVariables();
    env.log = [](const std::string& line) { WriteDebugLog("%s\n", line.c_str()); };
    return env;
}

// A failed step of the start-up road: its message, then the end with the exit code given
// (0 unless a caller such as an installer or a launcher must learn of the failure).
int Fail(u32 id, u32 flags, int exitCode = 0) {
    ShowStringTableMessage(id, flags);
    return exitCode;
}

std::string FolderWithoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool IsFolder(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool CheckSaveFolder() {
    if (!IsFolder(App().folders.saveFolder) && !MakeSureFolderExists(App().folders.saveFolder))
        return false;
    // Written once, whether the folder was there or had to be made.
    return TestSaveFolderWritable(App().folders.saveFolder);
}

// The key file beside the archives; its bad lines are reported and skipped.
ArchiveKeys ReadArchiveKeys(const std::string& folder) {
    ArchiveKeys keys = ArchiveKeys::Defaults();
    std::string error;
    if (!keys.LoadOverrides(FindPathIgnoringCase(folder + kArchiveKeyFileName), &error))
        WriteDebugLog("%s\n", error.c_str());
    return keys;
}

// A file of the save folder that did not read whole, as its reader found it.
struct DamagedFile {
    const char* what = "";  // the store it holds, for the log
    std::string path;
    std::string cause;  // empty when the file read whole or is not there
    std::string kept;   // what the run keeps of it
};

std::string Counted(size_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

const char* IsOrAre(size_t count) {
    return count == 1 ? "is" : "are";
}

// A file of the save folder that is there but cannot be read at all: the run starts without
// what it holds, and the log says why before anything else goes wrong with it. Writing it anew
// with only what this run adds would lose what it holds (unlocked extras, pictures seen), so
// the caller keeps the file out of this run's writes. True when the file cannot be read.
bool TellUnreadable(const char* what, const std::string& path, const char* startsWith) {
    const std::string why = WhyFileCannotBeRead(path);
    if (why.empty()) return false;
    WriteDebugLog("%s: \"%s\" cannot be read (%s): %s; the file stays as it is and this run "
                  "does not write it\n",
                  what, path.c_str(), why.c_str(), startsWith);
    return true;
}

// A copy of the damaged file is kept before anything writes the file again: the next write
// replaces it and would put what the damage left unread beyond recovery. The file itself stays
// where it is until then, so a run that ends first reads it again. False when no copy can be
// kept: the run must then leave the file as it is.
bool KeepDamagedFile(const DamagedFile& file) {
    const std::string copy = KeepDamagedCopy(file.path);
    if (copy.empty()) {
        const int cause = errno;
        WriteDebugLog(
            "%s: \"%s\" is damaged (%s): %s; no copy of it can be kept (%s), so the file stays "
            "as it is and this run does not write it\n",
            file.what, file.path.c_str(), file.cause.c_str(), file.kept.c_str(),
            std::strerror(cause));
        return false;
    }
    WriteDebugLog("%s: \"%s\" is damaged (%s): %s; the damaged file is kept as \"%s\"\n",
                  file.what, file.path.c_str(), file.cause.c_str(), file.kept.c_str(),
                  copy.c_str());
    return true;
}

// Read before the save folder is known to be writable; the damage is dealt with once it is.
DamagedFile LoadSystemVariables(const std::string& cipherKey) {
    Variable& store = GetSystemVariables();
    store.SetKeptInFile(true);
    store.SetEnciphered(true);
    store.SetCipherKey(cipherKey);
    store.SetFilePath(App().folders.saveFolder, "system.dat");
    DamagedFile damaged{"system variables", App().folders.saveFolder + "system.dat", {}, {}};
    if (TellUnreadable(damaged.what, damaged.path, "they start empty")) store.SetKeptInFile(false);
    const int count = store.LoadFile(&damaged.cause);
    damaged.kept = count > 0 ? "the " + Counted(count, "variable") + " that read whole " +
                                   IsOrAre(count) + " kept"
                             : "they start empty";
    if (!store.Exists("EYE_SEQ_DEFAULT")) store.SetInt("EYE_SEQ_DEFAULT", 3);
    store.EraseByPrefix("StandOriginTopLeft");
    return damaged;
}

// No box, as ever, but a line where an author or a player can see it.
void KeepDamagedSystemVariables(const DamagedFile& damaged) {
    if (!damaged.cause.empty() && !KeepDamagedFile(damaged))
        GetSystemVariables().SetKeptInFile(false);
}

// The pictures seen; none on a first start.
void LoadSeenPictures() {
    NameSet& seen = GetSeenPictures();
    seen.SetFileName(App().folders.saveFolder + "cgv.dat");
    seen.SetLowerCase(true);
    seen.SetSaveOnExit(!seen.GetFileName().empty());
    DamagedFile damaged{"seen pictures", seen.GetFileName(), {}, {}};
    // Without a file name the set is kept in no file this run.
    if (TellUnreadable(damaged.what, damaged.path, "the gallery starts empty")) {
        seen.SetFileName("");
        return;
    }
    bool namesMayBeDamaged = false;
    if (seen.Load(&damaged.cause, &namesMayBeDamaged) || damaged.cause.empty()) return;
    const size_t count = seen.Count();
    const std::string names = "the " + Counted(count, "name") + " read";
    if (count == 0)
        damaged.kept = "no name could be read";
    else if (namesMayBeDamaged)
        damaged.kept = names + " " + IsOrAre(count) + " kept, though " +
                       (count == 1 ? "it" : "they") + " may be damaged too";
    else
        damaged.kept = names + " before the damage " + IsOrAre(count) + " kept";
    if (!KeepDamagedFile(damaged)) seen.SetFileName("");
}

// An archive whose data runs on into a volume that is not there still opens (what lies before
// it plays), and each entry asked for in it says why it fails; told once at start as well, so
// that the player knows which file to put back before the story needs it.
void ReportMissingVolumes(ArchiveSet& archives) {
    std::string told;
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        const ZArchiveFileReader3* reader = archives.Get(kind);
        const std::string missing = reader ? reader->MissingVolumeName() : std::string();
        if (missing.empty() || missing == told) continue;  // "bg" and "se" have two readers
        WriteDebugLog(
            "the archive \"%s.paz\": volume %s is missing; what lies in it cannot be read\n",
            ArchiveKindName(kind), missing.c_str());
        told = missing;
    }
}

// A patch that is there but cannot be read is skipped whole and the story plays on with the
// entries it would have replaced: told, so that the player does not play the older story
// unknowing.
void ReportSkippedPatches(ArchiveSet& archives) {
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        // "bg" and "se" have two readers over the same files.
        if (kind > 0 && std::string(ArchiveKindName(kind)) == ArchiveKindName(kind - 1)) continue;
        const ZArchiveFileReader3* reader = archives.Get(kind);
        if (!reader) continue;
        for (const EntryFailure& patch : reader->SkippedPatches()) {
            WriteDebugLog(
                "the patch archive \"%s\" is skipped whole: %s; its entries come from the "
                "archives below it\n",
                patch.file.c_str(), patch.cause.c_str());
        }
    }
}

bool OpenArchives(const std::string& folder, const ArchiveKeys& keys) {
    if (!App().archives.Open(folder, keys)) {
        // The box's text names no file: the log tells which one, where and why.
        const EntryFailure& failure = App().archives.Failure();
        WriteDebugLog("vosk: the archive \"%s\" could not be opened in the folder %s%s\n",
                      failure.file.c_str(), folder.empty() ? "." : folder.c_str(),
                      DescribeFailure({"", failure.cause}).c_str());
        return false;
    }
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        SetPictureArchiveReader(kind, App().archives.Get(kind));
    }
    ReportMissingVolumes(App().archives);
    ReportSkippedPatches(App().archives);
    const std::string looseFolder = folder.empty() ? "." : folder;
    SetLoosePictureReader(App().looseFiles.Open(looseFolder.c_str()) ? &App().looseFiles : nullptr);
    SetPictureKey(keys.dataKeys[kPictureDataKey]);
    GetSoundChannels().SetSources(SoundSourcesFromArchives(App().archives));
    return true;
}

bool CreateMainWindow(PlatformWindow& window) {
    std::string error;
    if (!window.Create(App().shell.title, kPictureWidth, kPictureHeight, &error)) {
        WriteDebugLog("%s\n", error.c_str());
        return false;
    }
    const std::vector<Rect> displays = DisplayBounds();
    if (!displays.empty() &&
        (displays.front().Width() < kPictureWidth || displays.front().Height() < kPictureHeight)) {
        if (ShowStringTableMessage(kStrScreenTooSmall, kMbYesNo) != kIdYes) return false;
    }
    window.SetMinimumClientSize(kPictureWidth, kPictureHeight);
    SetMessageBoxParent(&window);
    SetPopupMenuParent(&window);
    return true;
}

// The saved window placement, unless Shift is held, at the picture's shape on the work area of
// the display it lies on (the first one when none). After the window shows: the fit counts the
// window manager's frame.
int RestoreWindowPlacement(PlatformWindow& window, const Parameters& parameters, bool shiftHeld) {
    if (shiftHeld) {
        PlaceWindowOnWorkArea(window, window.OuterRect());
        return DisplayMode::kWindow;
    }
    // Never stored: the default rectangle counts an assumed frame, and a window manager with
    // another frame would change the 1024x640 picture. The window keeps its created client size.
    const WindowPlacement assumed = DefaultWindowPlacement(ReadDesktopMetrics());
    const bool stored = parameters.windowXpos != assumed.x || parameters.windowYpos != assumed.y ||
                        parameters.windowWidth != assumed.width ||
                        parameters.windowHeight != assumed.height;
    const Rect saved =
        DisplayMode::RectOfPlacement(parameters.windowXpos, parameters.windowYpos,
                                     parameters.windowWidth, parameters.windowHeight);
    const bool usable = stored && saved.Width() > 0 && saved.Height() > 0;
    PlaceWindowOnWorkArea(window, usable ? saved : window.OuterRect());
    return parameters.windowMode;
}

void Unpublish() {
    App().services = ShellServices{};
    App().movieHooks = MovieHooks{};
    App().pointer = nullptr;
    App().parameters = nullptr;
    SetMessageBoxParent(nullptr);
    SetPopupMenuParent(nullptr);
}

int Run(const ApplicationOptions& options, AppObjects& app, Automation* automation) {
    // A second copy asks the first to come forward and ends before it builds anything the first
    // copy keeps in files.
    App().shell.title = LoadStringText(kStrTitle);
    switch (app.instance.Acquire(kInstanceName)) {
        case SingleInstance::Result::kFirst:
            break;
        case SingleInstance::Result::kOtherRaised:
            return 0;
        case SingleInstance::Result::kOtherSilent:
        case SingleInstance::Result::kDenied:
            return Fail(kStrAlreadyRunning, kMbIconExclamation);
    }
    App().services.instance = &app.instance;

    // The long-lived objects of the start, in their order.
    InitScreenLayout(5);
    app.fonts.Build();
    App().services.fonts = &app.fonts;
    GetSystemVariables().SetListener(&app.variableListener);
    GetGameVariables().SetListener(&app.variableListener);
    StartTickClock();
    // The save folder's own test below fails the same way and ends the program with its box.
    if (!InitSaveFolder())
        WriteDebugLog("the save folder \"%s\" cannot be made or written: the program ends\n",
                      App().folders.saveFolder.c_str());
    // Two copies with runtime folders of their own (two sessions, a sandbox) could still share
    // the save folder and overwrite each other's saves and settings: the save folder is locked
    // as well, before anything in it is read. A folder that cannot be locked is left to the
    // save folder's own test below.
    if (app.saveFolderLock.Acquire(kInstanceName, FolderWithoutSlash(App().folders.saveFolder),
                                   SingleInstance::Mode::kLockOnly) ==
        SingleInstance::Result::kOtherSilent)
        return Fail(kStrAlreadyRunning, kMbIconExclamation);
    const std::string gameFolder =
        options.gameFolder.empty() ? App().folders.programFolder : options.gameFolder;
    std::string videoError;
    const bool video = InitPlatformVideo(&videoError);
    // In the program's folder before the settings load: a file named without a folder is one
    // of the program's own.
    if (chdir(App().folders.programFolder.c_str()) != 0)
        WriteDebugLog("chdir %s failed\n", App().folders.programFolder.c_str());
    app.parameters = std::make_unique<Parameters>(App().folders.saveFolder, ReadDesktopMetrics());
    App().parameters = app.parameters.get();
    App().services.parameters = app.parameters.get();

    // The main function.
    App().shell.className = LoadStringText(kStrWindowClass);
    App().shell.skipAidSeen = SingleInstance::IsHeldElsewhere(kSkipAidName);
    // "system.dat" is enciphered with a key the key file may give.
    const ArchiveKeys keys = ReadArchiveKeys(gameFolder);
    const DamagedFile systemFile = LoadSystemVariables(keys.variableFileKey);
    if (!CheckSaveFolder()) {
        // The program ends: nothing more is written into a folder that cannot take it, not even
        // a copy of a damaged file, which stays where it is for the next start to read.
        GetSystemVariables().SetKeptInFile(false);
        app.parameters->SetSavedAtExit(false);
        if (!systemFile.cause.empty())
            WriteDebugLog("%s: \"%s\" is damaged (%s); the save folder cannot be written, so the "
                          "file stays as it is\n",
                          systemFile.what, systemFile.path.c_str(), systemFile.cause.c_str());
        return Fail(kStrSaveFolderFailed, kMbIconHand);
    }
    // The only running copy: a temporary file here is what a killed write left.
    RemoveStaleTemporaryFiles(App().folders.saveFolder);
    KeepDamagedSystemVariables(systemFile);
    // A game that is not installed whole is a failure a launcher must see.
    if (!OpenArchives(gameFolder, keys))
        return Fail(kStrArchiveMissing, kMbIconHand, kExitGameNotInstalled);
    for (const std::string& word : options.words) {
        if (word == "-dd") App().shell.directDrawOnly = true;
    }
    if (!video) {
        WriteDebugLog("%s\n", videoError.c_str());
        return Fail(kStrRenderDeviceFailed, kMbIconHand);
    }
    if (!CreateMainWindow(app.window)) return 0;
    App().services.window = &app.window;
    App().services.pump = &app.pump;
    app.pump.SetMouseActivateHandler(MainWindowProc);
    App().services.accelerators = &MainAccelerators();
    App().pointer = &app.pointer;
    LoadSeenPictures();

    CSoundDevice& sound = GetSoundDevice();
    if (!sound.Init()) WriteDebugLog("no sound device: the game runs silent\n");
    sound.StartSilentBuffer();
    App().services.sound = &sound;
    GetSoundChannels().SetFinishListener([](int channel) {
        if (Scene* scene = App().scenes.Current()) scene->OnVoiceFinished(channel);
    });
    app.timers.Set(kWindowTimerId, kWindowTimerMs);
    App().services.timers = &app.timers;
    app.movies = std::make_unique<MoviePlayer>(MovieEnvironment(sound));
    App().movieHooks = MakeMovieHooks(*app.movies);

    if (!app.render.Init(app.window, App().shell.directDrawOnly)) {
        app.timers.Kill(kWindowTimerId);
        return Fail(kStrRenderDeviceFailed, kMbIconHand);
    }
    App().services.device = app.render.Device();
    app.displayBackend = std::make_unique<PlatformDisplayBackend>(app.window);
    app.displayMode.Attach(app.displayBackend.get(), app.render.Device());
    App().services.displayMode = &app.displayMode;
    // From here on menus and questions are drawn in the game picture; without a display there
    // is nobody to draw them for.
    std::optional<InGameDialogs> dialogs;
    if (MessageBoxHasDisplay()) dialogs.emplace();

    if (FileReader* sys = App().archives.Get(kArchiveSys)) LoadSpeakerIndex(*sys);
    const bool shiftHeld = IsShiftHeld();
    app.window.Show();
    const int mode = RestoreWindowPlacement(app.window, *app.parameters, shiftHeld);
    App().shell.active = true;
    app.displayMode.SetDisplayMode(mode);
    app.render.Device()->UpdateViewport();
    BuildSpeakerNameTable();
    // The joystick object is there for the skip test to read, but this game does not start it:
    // a controller types nothing, whatever "joystickUsage" says.
    App().services.joystick = &app.joystick;

    App().scenes.ReplacePendingScene(MakeScene(SceneKind::kMainMenu));
    App().services.automation = automation;
    App().services.screen = app.render.Screen();
    int exitCode = RunMainLoop(automation, app.render.Screen());
    if (exitCode == 0) exitCode = App().shell.exitStatus;
    ShutdownApp();
    app.timers.Kill(kWindowTimerId);
    app.joystick.Stop();
    if (automation && automation->LimitReached()) exitCode = Automation::kLimitExitCode;
    return exitCode;
}

}  // namespace

ApplicationOptions ApplicationOptions::FromCommandLine(int argc, char** argv) {
    ApplicationOptions options;
    for (int i = 1; i < argc; ++i) options.words.emplace_back(argv[i]);
    return options;
}

int RunApplication(const ApplicationOptions& options) {
    // The process-wide state is built first and reset for the run.
    App().shell = ShellState{};
    // A file-size limit (ulimit -f) makes a write that passes it fail like a full disk, instead
    // of ending the program with a save half written: every writer checks its writes, keeps the
    // old file and tells the player. Left so to the end, for the log lines written on the way out.
    std::signal(SIGXFSZ, SIG_IGN);
    // The log lies beside the program whatever folder the player started it from: lines written
    // before the program moves to its own folder must not land in another one.
    FindProgramFolder();
    SetDebugLogPath(App().folders.programFolder + kDebugLogName);
    SetSystemMessageBox(ShowSystemMessageBox);
    std::unique_ptr<Automation> automation = Automation::FromEnvironment();
    if (automation) automation->Install();
    int exitCode = 0;
    {
        AppObjects app;
        exitCode = Run(options, app, automation.get());
        // The scenes go before the objects they draw with.
        App().scenes.DeleteAll();
        GetSoundChannels().StopAllSoundChannels(true);
        GetSoundChannels().FreeSoundChannels();
        if (GetSystemVariables().IsKeptInFile()) GetSystemVariables().SaveFile();
        GetSystemVariables().SetListener(nullptr);
        GetGameVariables().SetListener(nullptr);
        Unpublish();
        // The display goes back to window mode while the window still exists.
        app.displayMode.SetDisplayMode(DisplayMode::kWindow);
        app.displayMode.Attach(nullptr, nullptr);
        app.render.Release();
        app.window.Destroy();
    }
    RestorePrimaryVolume();
    GetSoundDevice().StopSilentBuffer();
    GetSoundDevice().Shutdown();
    StopTickClock();
    if (automation) automation->Uninstall();
    QuitPlatformVideo();
    SetSystemMessageBox({});
    return exitCode;
}

}  // namespace vosk
