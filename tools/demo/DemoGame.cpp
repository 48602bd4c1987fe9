/*
 * Builds the demo game's archives. GeneratedContents draws and synthesises the built-in entries
 * into a map from archive kind to entry name and data. AddSourceFiles then adds the files found in
 * the source folder's per-kind subfolders, and WriteArchives packs each kind into an archive in
 * the output folder. BuildDemoGame runs these steps in that order, so a source file with the same
 * name as a generated entry replaces it. Name plates are drawn only when no "charnames.png" came
 * in. Any error stops the build and is reported through the error string.
 */
#include "tools/demo/DemoGame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ArchiveSet.h"
#include "core/TextToolkit.h"
#include "tools/demo/DemoAppendMenu.h"
#include "tools/demo/DemoChars.h"
#include "tools/demo/DemoEffects.h"
#include "tools/demo/DemoWideScroll.h"
#include "tools/demo/DemoExtras.h"
#include "tools/demo/DemoMenuPictures.h"
#include "tools/demo/DemoMovie.h"
#include "tools/demo/DemoMusicRoom.h"
#include "tools/demo/DemoPanelPictures.h"
#include "tools/demo/DemoPictures.h"
#include "tools/demo/DemoSounds.h"
#include "tools/demo/DemoStage.h"
#include "tools/demo/DemoSystemPanels.h"
#include "tools/demo/DemoTransitions.h"
#include "tools/paz/PazWriter.h"

namespace vosk::demo {
namespace fs = std::filesystem;

namespace {

// The one quality setting used for every Ogg Vorbis entry.
constexpr float kVorbisQuality = 0.3f;

std::vector<u8> ReadFile(const fs::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *ok = in.good() || in.eof();
    return data;
}

// "names.txt" is read line by line at CR; the source keeps ordinary line ends.
std::vector<u8> ToCarriageReturns(const std::vector<u8>& text) {
    std::vector<u8> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF is dropped, and each LF becomes a CR, so "a\r\nb\n" becomes
        // "a\rb\r". A lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}

bool MakeOutputFolder(const std::string& outputFolder, std::string* error) {
    std::error_code ec;
    fs::create_directories(outputFolder, ec);
    // An existing folder is not an error. The message is filled in only when the caller passes an
    // error string.
    if (ec && error) *error = "cannot create " + outputFolder + ": " + ec.message();
    return !ec;
}

}  // namespace

// The eight kinds in a fixed order. The vector is built once, on the first call.
const std::vector<int>& DemoArchiveKinds() {
    static const std::vector<int> kinds = {kArchiveScr, kArchiveBg,    kArchiveSt, kArchiveSys,
                                           kArchiveBgm, kArchiveVoice, kArchiveSe, kArchiveMov};
    return kinds;
}

std::map<int, ArchiveContents> GeneratedContents() {
    std::map<int, ArchiveContents> contents;
    // operator[] creates an empty entry list for each kind, so every kind is in the map and gets
    // an archive written.
    for (int kind : DemoArchiveKinds()) contents[kind];

    ArchiveContents& sys = contents[kArchiveSys];
    // Writes topmenu0.png, topmenu0over.png and so on up to topmenu2over.png: a plain and a hover
    // picture for each digit.
    for (int digit = 0; digit < 3; ++digit) {
        const std::string base = "topmenu" + std::to_string(digit);
        sys[base + ".png"] = TitlePicture(digit, false);
        sys[base + "over.png"] = TitlePicture(digit, true);
    }
    AddPanelPictures(sys);
    sys["backlogGauge.png"] = BacklogGauge();
    sys["ball.png"] = BacklogKnob();
    sys["SelectBlur.png"] = ChoiceBar(0);
    sys["SelectFocus.png"] = ChoiceBar(1);
    sys["SelectActive.png"] = ChoiceBar(2);
    sys["finderNumber.png"] = CounterDigits();
    sys["batFull.png"] = CounterBattery(4);
    sys["batMid.png"] = CounterBattery(3);
    sys["batLow.png"] = CounterBattery(1);
    sys["batZero.png"] = CounterBattery(0);
    sys["nmQuickSave.png"] = QuickSaveNotice();
    AddGameMenuPictures(sys);
    AddSystemPanels(sys);

    contents[kArchiveBg]["harbour.png"] = HarbourBackground();
    // The empty stage a new game starts on.
    contents[kArchiveBg]["BLACK.png"] = BlackBackground();
    contents[kArchiveSt]["figure.png"] = StandingFigure();
    contents[kArchiveBg].merge(StageBackgroundPictures());
    contents[kArchiveSt].merge(StageStandPictures());
    AddCharacterPictures(contents[kArchiveSt]);
    // Each Vorbis stream has a serial of its own.
    contents[kArchiveBgm]["theme.ogg"] = EncodeVorbis(ThemeMusic(), kVorbisQuality, 0x564F0001);
    contents[kArchiveBgm]["night.ogg"] = EncodeVorbis(NightMusic(), kVorbisQuality, 0x564F0005);
    contents[kArchiveVoice][kMiraVoice] = EncodeVorbis(HummedVoice(), kVorbisQuality, 0x564F0002);
    contents[kArchiveSe]["chime.ogg"] = EncodeVorbis(Chime(), kVorbisQuality, 0x564F0003);
    contents[kArchiveSe]["click.wav"] = EncodeWav16(Click());
    // The game menu's sounds come from "sys".
    sys["cursor.wav"] = EncodeWav16(Click());
    sys["click.wav"] = EncodeWav16(Click());
    AddEffectPictures(contents);
    AddWideScrollPictures(contents);
    AddMovies(contents);
    AddTransitionPictures(contents);
    AddExtras(contents);
    AddMusicRoom(contents);
    AddAppendMenu(contents);
    AddEpisodeStage(contents);
    return contents;
}

bool AddSourceFiles(const std::string& sourceFolder, std::map<int, ArchiveContents>& contents,
                    std::string* error) {
    for (int kind : DemoArchiveKinds()) {
        // Sources for a kind sit in a subfolder named by ArchiveKindName. A kind without such a
        // subfolder keeps only its generated entries.
        const fs::path folder = fs::path(sourceFolder) / ArchiveKindName(kind);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        // Using increment(ec) instead of ++ means a failure ends the loop with ec set instead of
        // throwing. The check after the loop turns that into an error.
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string name = fs::relative(it->path(), folder).generic_string();
            // Entry names use backslashes, so "gulls/gull.png" becomes "gulls\gull.png", matching
            // names such as the generated "gulls\\gulls.mmv".
            std::replace(name.begin(), name.end(), '/', '\\');
            bool ok = false;
            std::vector<u8> data = ReadFile(it->path(), &ok);
            if (!ok) {
                if (error) *error = "cannot read " + it->path().string();
                return false;
            }
            // Only a "names.txt" at the top of a kind's folder matches. One in a subfolder has a
            // longer name and keeps its line ends.
            if (name == "names.txt") data = ToCarriageReturns(data);
            // Assigning here overwrites a generated entry of the same name.
            contents[kind][name] = std::move(data);
        }
        if (ec) {
            if (error) *error = "cannot read " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

bool WriteArchives(const std::map<int, ArchiveContents>& contents, const ArchiveKeys& keys,
                   const std::string& outputFolder, std::string* error) {
    if (!MakeOutputFolder(outputFolder, error)) return false;
    for (const auto& [kind, entries] : contents) {
        paz::PazWriter writer(paz::LayoutForKind(kind, 0, keys));
        for (const auto& [name, data] : entries) {
            // An empty entry stops the build. Archives for kinds that come earlier in the map's
            // order are already written by then.
            if (data.empty()) {
                if (error) *error = std::string("empty entry ") + name;
                return false;
            }
            paz::EntryOptions options;
            options.dataKey = paz::DataKeyForEntry(kind, name, keys);
            // Wrapped entries stay stored: the wrapped-entry reader deciphers only those, and
            // pictures and sounds are compressed already.
            options.compress = !options.dataKey && !EndsWith(name.c_str(), ".png", false);
            writer.Add(name, data, options);
        }
        const std::string base = (fs::path(outputFolder) / ArchiveKindName(kind)).string();
        // The base path is the output folder plus the kind's name, and the writer is given it to
        // write the archive.
        if (!writer.Write(base, error)) return false;
    }
    return true;
}

bool BuildDemoGame(const std::string& sourceFolder, const std::string& outputFolder,
                   const ArchiveKeys& keys, std::string* error) {
    std::error_code ec;
    // Checked before anything is created in the output folder.
    if (!fs::is_directory(sourceFolder, ec)) {
        if (error) *error = "no source folder " + sourceFolder;
        return false;
    }
    // Before the drawing and encoding, which take a while.
    if (!MakeOutputFolder(outputFolder, error)) return false;
    std::map<int, ArchiveContents> contents = GeneratedContents();
    if (!AddSourceFiles(sourceFolder, contents, error)) return false;
    // Drawn from the speaker list, unless the sources bring their own.
    ArchiveContents& sys = contents[kArchiveSys];
    // This runs after AddSourceFiles, so a "charnames.png" from the sources is seen and kept.
    if (!sys.count("charnames.png")) AddNamePlates(sys);
    return WriteArchives(contents, keys, outputFolder, error);
}

}  // namespace vosk::demo
