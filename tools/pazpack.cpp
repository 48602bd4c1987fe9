// pazpack: writes a ".paz" archive from the files of a folder, keyed as the engine reads it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/ArchiveSet.h"
#include "core/TextToolkit.h"
#include "tools/paz/PazWriter.h"

namespace fs = std::filesystem;
using namespace vosk;

namespace {

void Usage() {
    std::cerr << "usage: pazpack [--kind NAME] [--patch N] [--compress] [--volume-size BYTES]\n"
                 "               [--keys FILE] [--plain] <folder> <output base without .paz>\n"
                 "  --kind: scr bg st sys bgm voice se mov (default sys)\n"
                 "  --patch: write patch archive N (1-9), which carries no keys\n"
                 "  --compress: zlib-compress entries that are not read as RC4-wrapped data\n"
                 "  --keys: key file with overrides (the engine's archive-keys.txt format)\n"
                 "  --plain: no keys and no RC4 wrapping at all\n";
}

// Compares against each kind's name; -1 for an unknown name, which main rejects as a usage error.
int KindByName(const std::string& name) {
    for (int k = 0; k < kArchiveKindCount; ++k) {
        if (name == ArchiveKindName(k)) return k;
    }
    return -1;
}

// Scripts and sounds are read through the RC4-wrapped entry reader, which only deciphers
// stored entries; pictures are deciphered by the picture loader whatever their storage.
bool MayCompress(const std::string& name, const std::optional<std::string>& dataKey) {
    // Entries without a data key may always be compressed; keyed entries only when the relative
    // name ends exactly in ".png".
    if (!dataKey) return true;
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int kind = kArchiveSys, patch = 0;
    bool compress = false, plain = false;
    u64 volumeSize = 0;
    std::string keyFile;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value; when none is left it prints usage and
        // exits with status 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--kind") {
            kind = KindByName(next());
        } else if (arg == "--patch") {
            patch = ScanDecimalOr(next(), 0);
        } else if (arg == "--compress") {
            compress = true;
        } else if (arg == "--volume-size") {
            // Non-numeric text gives 0 here, which leaves the output in a single file.
            volumeSize = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--keys") {
            keyFile = next();
        } else if (arg == "--plain") {
            plain = true;
        } else if (arg == "-h" || arg == "--help") {
            Usage();
            return 0;
        } else {
            positional.push_back(arg);
        }
    }
    // Exactly two positionals are needed, the folder and the output base; an unknown kind or a
    // patch number outside 0-9 also fails.
    if (positional.size() != 2 || kind < 0 || patch < 0 || patch > 9) {
        Usage();
        return 2;
    }
    ArchiveKeys keys = ArchiveKeys::Defaults();
    std::string error;
    // Overrides are loaded on top of the default keys; a failure stops before anything is read or
    // written.
    if (!keyFile.empty() && !keys.LoadOverrides(keyFile, &error)) {
        std::cerr << "pazpack: " << error << "\n";
        return 1;
    }
    // --plain drops every key and table, but the volume size still applies.
    paz::ArchiveLayout layout =
        plain ? paz::ArchiveLayout{} : paz::LayoutForKind(kind, patch, keys);
    layout.volumeSize = volumeSize;
    paz::PazWriter writer(layout);

    const fs::path folder = positional[0];
    std::error_code ec;
    // Walk errors go into ec instead of throwing; entries already added are kept, but main reports
    // the error and exits before writing.
    for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
        if (!item.is_regular_file()) continue;
        // Names are relative to the folder with backslash separators; for example folder/sub/a.png
        // becomes sub\a.png.
        std::string name = fs::relative(item.path(), folder).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(item.path(), std::ios::binary);
        std::vector<u8> data((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
        paz::EntryOptions options;
        // The data key depends on kind and name, and compression is then limited by MayCompress.
        if (!plain) options.dataKey = paz::DataKeyForEntry(kind, name, keys);
        options.compress = compress && MayCompress(name, options.dataKey);
        writer.Add(name, std::move(data), options);
    }
    if (ec) {
        std::cerr << "pazpack: cannot read " << folder << ": " << ec.message() << "\n";
        return 1;
    }
    if (!writer.Write(positional[1], &error)) {
        std::cerr << "pazpack: " << error << "\n";
        return 1;
    }
    return 0;
}
