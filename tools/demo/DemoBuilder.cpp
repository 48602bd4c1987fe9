// demo-builder: makes the demo game's archives from the sources in demo/ and what it draws and
// synthesises itself. The same sources always give the same bytes.
#include <iostream>
#include <string>
#include <vector>

#include "tools/demo/DemoGame.h"

using namespace vosk;

namespace {

void Usage() {
    std::cerr << "usage: demo-builder [--keys FILE] <source folder> <output folder>\n"
                 "  writes scr.paz bg.paz st.paz sys.paz bgm.paz voice.paz se.paz mov.paz\n"
                 "  --keys: key file with overrides (the engine's archive-keys.txt format)\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string keyFile;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // When "--keys" is the last argument, it does not get here and falls to the dash branch,
        // which prints usage and exits with 2.
        if (arg == "--keys" && i + 1 < argc) {
            keyFile = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            Usage();
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    // Exit codes are 0 for help or success, 2 for wrong usage, and 1 when keys cannot be loaded or
    // the build fails.
    if (positional.size() != 2) {
        Usage();
        return 2;
    }
    // Starts from the built-in keys. A key file only overrides them, and a failed load stops
    // before any output is written.
    ArchiveKeys keys = ArchiveKeys::Defaults();
    std::string error;
    if (!keyFile.empty() && !keys.LoadOverrides(keyFile, &error)) {
        std::cerr << "demo-builder: " << error << "\n";
        return 1;
    }
    if (!demo::BuildDemoGame(positional[0], positional[1], keys, &error)) {
        std::cerr << "demo-builder: " << error << "\n";
        return 1;
    }
    return 0;
}
