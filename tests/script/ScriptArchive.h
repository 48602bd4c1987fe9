#pragma once
// A small "scr" archive written by a test: scripts are added as text, packed the way the game
// packs them (RC4-wrapped under the script key) and read back through a keyed archive reader.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "core/ArchiveSet.h"
#include "core/Blowfish.h"
#include "core/ZArchiveFileReader3.h"
#include "script/engine/ScriptPool.h"
#include "support/TempDir.h"
#include "tools/paz/PazWriter.h"

namespace vosk::test {

class ScriptArchive {
  public:
    ScriptArchive()
        : keys_(ArchiveKeys::Defaults()), writer_(paz::LayoutForKind(kArchiveScr, 0, keys_)) {}

    void Add(const std::string& name, const std::string& text, bool compress = false) {
        writer_.Add(
            name, std::vector<u8>(text.begin(), text.end()),
            paz::EntryOptions{.compress = compress, .dataKey = keys_.dataKeys[kScriptDataKey]});
    }

    // Writes the archive and opens it; the reader lives as long as this object.
    FileReader* Open() {
        std::string error;
        if (!writer_.Write(dir_ / "scr", &error)) return nullptr;
        if (damage) damage(dir_ / "scr.paz");
        indexKey_.SetKey(keys_.indexKeys[ArchiveKeyRow(kArchiveScr)].data(), kArchiveKeyLength);
        entryKey_.SetKey(keys_.entryKeys[ArchiveKeyRow(kArchiveScr)].data(), kArchiveKeyLength);
        reader_.SetIndexKey(&indexKey_);
        reader_.SetEntryKey(&entryKey_);
        reader_.SetStreamKey(keys_.dataKeys[kArchiveDataKey]);
        return reader_.Open((dir_ / "scr").c_str()) ? &reader_ : nullptr;
    }

    // Pool set-up over this archive, with ".tbr" files in `saveFolder` ("<temp>/save/" by
    // default, which exists).
    ScriptPoolSetup Setup(FileReader* reader) const {
        ScriptPoolSetup setup;
        setup.scripts = reader;
        setup.scriptKey = keys_.dataKeys[kScriptDataKey];
        setup.saveFolder = SaveFolder();
        return setup;
    }

    std::string SaveFolder() const {
        dir_.Write("save/.keep", std::string());
        return dir_ / "save/";
    }
    const TempDir& Dir() const { return dir_; }

    // Run on the written "scr.paz" before it is opened: a player's disk may hold it damaged.
    std::function<void(const std::string& path)> damage;

  private:
    TempDir dir_;
    ArchiveKeys keys_;
    paz::PazWriter writer_;
    BlowfishEncryptionKey indexKey_;
    BlowfishEncryptionKey entryKey_;
    ZArchiveFileReader3 reader_;
};

// Keyword and words of every statement of a pool, one string each, for whole-pool comparisons.
inline std::vector<std::string> Describe(const ScriptPool& pool) {
    std::vector<std::string> out;
    for (i32 i = 0; i < pool.GetStatementCount(); ++i) {
        const CommandBase* s = pool.GetStatement(i);
        std::string line = s->GetKeyword();
        for (const std::string& word : s->GetTokens()) line += "|" + word;
        out.push_back(line);
    }
    return out;
}

}  // namespace vosk::test
