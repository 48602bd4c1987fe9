#pragma once
// The program from start to end: the long-lived objects in their order, the start-up road (one
// running copy, the system variables, the save folder, the ten archives, the window, the sound
// and render devices, the saved window placement), the main loop on the title menu, and the exit
// road that saves the settings. Every failure on the start-up road shows its message and ends
// the program, with exit code 0 except for a game whose archives are missing.
#include <string>
#include <vector>

namespace vosk {

struct ApplicationOptions {
    // The command line's words after the program's name.
    std::vector<std::string> words;
    // The folder of the game's archives and loose files; empty: the program file's folder.
    std::string gameFolder;

    static ApplicationOptions FromCommandLine(int argc, char** argv);
};

// The name of the lock and socket that keep to one running copy.
inline constexpr char kInstanceName[] = "orvane-vosk_en";
// The lock whose holder turns the skip aid on.
inline constexpr char kSkipAidName[] = "tolnskip";

// The exit code when an archive of the game is missing or damaged.
inline constexpr int kExitGameNotInstalled = 1;

int RunApplication(const ApplicationOptions& options);

}  // namespace vosk
