// Writes the seed inputs of a fuzz target into a folder: small valid inputs of each kind, made
// with the engine's own writers where it has them, each prefixed with the fuzzer's mode byte.
//   fuzz_seeds <target> <folder>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/CProperties.h"
#include "core/MmvFile.h"
#include "core/NameSet.h"
#include "core/Variable.h"
#include "script/engine/ReadFlags.h"
#include "stage/chars/CharStateLine.h"
#include "storystate/ContextVariables.h"
#include "storystate/ScriptLoad.h"
#include "storystate/ScriptSave.h"
#include "support/EntryCipher.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/paz/MmvWriter.h"
#include "ui/CBacklog.h"

using namespace vosk;
using namespace std::string_literals;

namespace {

using Bytes = std::vector<u8>;

// Writes each seed as a file named seed-0, seed-1 and so on, in call order. Every Add overload
// shares one counter, so no seed overwrites another within a run. The folder must already exist; a
// file that fails to open is skipped with no error.
class SeedFolder {
  public:
    explicit SeedFolder(std::string path) : path_(std::move(path)) {}
    // The mode byte comes first: Add(2, {0xAA, 0xBB}) writes the three bytes 02 AA BB.
    void Add(u8 mode, const Bytes& body) {
        Bytes seed{mode};
        seed.insert(seed.end(), body.begin(), body.end());
        const std::string name = path_ + "/seed-" + std::to_string(count_++);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), static_cast<long>(seed.size()));
    }
    void Add(u8 mode, const std::string& text) { Add(mode, Bytes(text.begin(), text.end())); }
    // Without a mode, the text goes to the mode-less byte overload below, not to the two-argument
    // one.
    void Add(const std::string& text) { Add(Bytes(text.begin(), text.end())); }
    // A seed without a mode byte.
    void Add(const Bytes& body) {
        const std::string name = path_ + "/seed-" + std::to_string(count_++);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(body.data()), static_cast<long>(body.size()));
    }

  private:
    std::string path_;
    int count_ = 0;
};

void ScriptSeeds(SeedFolder& out) {
    // Directive and command lines of many kinds, a comment, raw non-ASCII bytes in a message, and
    // a last line ending in CRLF.
    const std::string main =
        ".label top\n.wait 100\n[a].debug tagged\n!.wait 5\n; a comment\n"
        ".message 1 voice01 Yrsa \x82\xa0\x82\xa2\x81\x40text\n.set x = 1\n.if x == 1 top\n"
        "@define yrsa 100 512 0\n@load yrsa pic.png 10 20 300\n@stage bg.png\n@pos yrsa 1 2\n"
        "@move yrsa 3 4 * * 50 on 2\n@update\n@finish yrsa\n@finish_all\n"
        ".stage bg.png\n.char load 1 a.png\n#include a.sc\n.select one two\n.goto top\n.end\r\n";
    // The s suffix keeps the embedded NUL and the text after it; a plain literal would end at the
    // NUL. This script includes main.sc, which includes a.sc, so the includes form a cycle.
    const std::string a = ".label inA\n#include b.sc\n#include main.sc\n.wait 1\0.wait 2"s;
    const std::string b = ".label inB\n.message 2 * * b\n@define k 200 0 0\n@load k k.png\n";
    // All three scripts go into one mode-0 body, separated by 0x01 bytes.
    out.Add(0, main + '\x01' + a + '\x01' + b);
    out.Add(0, std::string(".label x\n#include a.sc\n\x01#include main.sc\n"));
    const std::string scriptKey = "Qm4tRz8k";
    // The same main script, enciphered under the entry name main.sc, is the mode-1 seed.
    const Bytes stored = test::EncipherEntry(Bytes(main.begin(), main.end()), "main.sc", scriptKey);
    out.Add(1, stored);
}

// Saves a small settings file through the engine's own writer in a temporary folder and returns
// its bytes; the key length is taken from the key string's size.
Bytes SavedSettings(bool compressed, bool encrypted, int keyIndex) {
    static const char* const kKeys[] = {"o5Pq2mVz", "a much longer settings key of forty bytes"};
    test::TempDir dir;
    CProperties store;
    store.SetFileName(dir / "settings");
    store.SetCompressed(compressed);
    store.SetEncrypted(encrypted);
    store.SetKey(kKeys[keyIndex], static_cast<int>(std::string(kKeys[keyIndex]).size()));
    store.SetInt("windowX", -12);
    store.SetHex("flags", 0x7f3);
    store.SetBool("fullScreen", true);
    store.Set("fontName", "DejaVu Sans");
    store.Set("tabbed", "a\tb");
    (void)store.Save();
    return dir.Read("settings");
}

void SettingsSeeds(SeedFolder& out) {
    for (u8 mode = 0; mode < 8; ++mode) {
        // Bit 0 of the mode chooses compression, bit 1 encryption and bit 2 the key, so mode 5 is
        // compressed, not encrypted, with the long key.
        out.Add(mode, SavedSettings(mode & 1, mode & 2, (mode >> 2) & 1));
    }
    // Hand-written text with CRLF and LF endings, a hex and a negative value, an empty value, a
    // line with no tab, and a last line with no newline.
    out.Add(0, std::string("a\t1\r\nb\t0x10\nc\t-7\n d\t \nno tab\nlast\tline"));
}

Bytes SavedVariables(bool enciphered, bool longKey) {
    test::TempDir dir;
    Variable store(dir.path(), "system.dat");
    store.SetEnciphered(enciphered);
    store.SetCipherKey(longKey ? "a key of thirty-two characters.." : "");
    store.SetInt("count", 42, false);
    store.SetDouble("ratio", 0.75);
    store.Set("name", "Yrsa", false);
    store.SaveFile();
    return dir.Read("system.dat");
}

void SystemDataSeeds(SeedFolder& out) {
    // Modes 0, 2 and 6 carry the plain file, the enciphered file with an empty key, and the
    // enciphered file with a 32-character key. Mode 1 carries hand-written text with a three-field
    // line, an empty value and a line after the end marker.
    out.Add(0, SavedVariables(false, false));
    out.Add(2, SavedVariables(true, false));
    out.Add(6, SavedVariables(true, true));
    out.Add(1, std::string("<begin variables>\ncount\t42\nratio\t3fe8000000000000\nx\ta\tb\n"
                           "empty\t\n<end variables>\nafter\t1\n"));
}

void SeenNamesSeeds(SeedFolder& out) {
    test::TempDir dir;
    NameSet names;
    names.SetFileName(dir / "cgv.dat");
    names.SetSaveOnExit(false);
    // Names in both cases, one of raw non-ASCII bytes and one with a backslash; the same saved
    // file is then written under modes 0 and 1.
    for (const char* name : {"ev01a.png", "EV02B.PNG", "\x83\x43\x83\x8b.png", "bg\\x.png"}) {
        names.Add(name);
    }
    (void)names.Save();
    out.Add(0, dir.Read("cgv.dat"));
    out.Add(1, dir.Read("cgv.dat"));
}

void ReadFlagsSeeds(SeedFolder& out) {
    test::TempDir dir;
    ReadFlags flags;
    flags.SetPath(dir / "main.tbr");
    // Ids on both sides of the byte boundary at 7 and 8, up to 65535; read flag seeds take no mode
    // byte.
    for (i32 id : {0, 1, 7, 8, 100, 4095, 65535}) flags.MarkRead(id);
    (void)flags.Save();
    out.Add(dir.Read("main.tbr"));
}

// Saved games as the engine writes them: variables with the context, and a backlog of single
// and page-mode entries.
void SavedGameSeeds(SeedFolder& out) {
    test::TempDir dir;
    Variable store;
    store.Set("flag", "yes");
    ScriptEngineContext context;
    context.scriptFilename = "main.sc";
    context.scriptId = 2;
    context.standFilenames = {"st.png"};
    context.standPositions = {300};
    context.standOffsets = {0};
    // Character layers as the engine saves them: a shown layer, one whose place lies at the
    // ends of the 32-bit range, and a motion picture.
    CharState layer;
    layer.image = "figure.png";
    layer.x = 300;
    layer.visible = true;
    context.charLayerLines[3] = FormatCharStateLine(layer);
    // The second layer keeps the first one's image and visibility and changes only its place.
    layer.x = INT32_MAX;
    layer.y = INT32_MIN;
    context.charLayerLines[-4] = FormatCharStateLine(layer);
    context.charLayerLines[5] = "M\tgulls\\gulls.mmv\t5\t3\t1\t-2147483648\t40\t1\t3";
    StoreContextVariables(context, &store);
    CBacklog backlog;
    // The first entry is added before panelMode is set to 2; the other three come after.
    backlog.Add("", "Mira", "One.", 1, 0, &context);
    context.panelMode = 2;
    backlog.Add("v1", "Osk", "Two.", 2, 10, &context);
    backlog.Add("", "Osk", "Three.", 2, 40, &context);
    backlog.Add("", "", "Shown.", 3, 0, &context);
    // Both saves write the same path, so the file left afterwards is the one with the backlog.
    for (const bool withBacklog : {false, true}) {
        ScriptSave save;
        (void)save.WriteHeader(dir / "s.sav", "vosk_en 1.00", "Quick save", 1);
        (void)store.WriteText(save);
        if (withBacklog) (void)backlog.Save(save, -1);
        (void)save.Close();
        out.Add(dir.Read("s.sav"));
    }
    // The plain-body mode: a leading non-zero byte, then the text that is compressed as the body.
    ScriptLoad load;
    std::string tag;
    // The B-prefixed body is added only when both the header and the body read back.
    if (load.ReadHeader(dir / "s.sav", tag) && load.ReadBody()) {
        out.Add("B" + load.Body());
    }
}

void SpeakerNamesSeeds(SeedFolder& out) {
    // CRLF lines, a name of raw non-ASCII bytes, a repeated name, and a last line with no newline.
    out.Add(std::string("names\r\nYrsa\r\nPellaru\r\n\x83\x43\x83\x8b\r\nYrsa\r\nlast"));
}

void SoundSeeds(SeedFolder& out) {
    // A 16-bit stereo tone and an 8-bit mono file of constant bytes, both under mode 0.
    const test::Pcm tone = test::SineTone(300, 2, 22050, 440, 8000);
    out.Add(0, test::WavFile(2, 22050, 16, test::PcmBytes(tone)));
    out.Add(0, test::WavFile(1, 8000, 8, Bytes(200, 0x90)));
    // The same 12-byte record goes under modes 1 and 9, and with an Ogg Vorbis stream appended
    // under modes 2 and 11.
    const Bytes record = {0x00, 0x10, 0, 0, 0x40, 0, 0, 0, 1, 0, 0, 0};
    out.Add(1, record);
    out.Add(9, record);
    Bytes withStream = record;
    const Bytes ogg = test::EncodeVorbis(test::SineTone(3000, 1, 11025, 300, 9000), 1, 11025);
    withStream.insert(withStream.end(), ogg.begin(), ogg.end());
    out.Add(2, withStream);
    out.Add(11, withStream);
}

void MovieSeeds(SeedFolder& out) {
    test::TestMovieSpec recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.frames = 4;
    // Each change to the recipe carries over to the next seed: first the defaults, then the AVI
    // container, then the AVI container without sound.
    out.Add(test::MakeTestMovie(recipe));
    recipe.container = MovieEncoding::Container::kAvi;
    out.Add(test::MakeTestMovie(recipe));
    recipe.withSound = false;
    out.Add(test::MakeTestMovie(recipe));
}

void ArchiveKeysSeeds(SeedFolder& out) {
    // A comment line, CRLF and LF endings, hex in both cases, key lines of several kinds and a
    // blank last line. The second seed gives a script key shorter than eight characters.
    out.Add(std::string(
        "# keys\r\nindexKey3\t00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF\n"
        "entryKey0\t0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0\n"
        "scriptKey\tAbCdEfGh\nsoundKey\t12345678\npictureKey\t!#$%&()*\narchiveKey\tzzzzzzzz\n"
        "variableFileKey\tmy key\n\n"));
    out.Add(std::string("scriptKey\tshort\n"));
}

void PictureSeeds(SeedFolder& out) {
    // A 5-by-4 PNG whose pixels carry their coordinates, under modes 0, 8 and 1. Also a .sqz body
    // of solid frames under mode 2, and two picture names under mode 4, one with filter prefixes
    // and one with unbalanced brackets.
    const Bytes png =
        picturetest::EncodeRgbaPng(5, 4, [](u32 x, u32 y) { return 0x80000000u | x << 8 | y; });
    out.Add(0, png);
    out.Add(8, png);
    out.Add(1, png);
    out.Add(2, picturetest::MakeSqz(picturetest::SolidFrames(3, 4 * 3), 10));
    out.Add(4, std::string("[gamma=2.0][hflip]p.png"));
    out.Add(4, std::string("[mono]a]b"));
}

// Motion pictures of both layouts: pictures moving, scaling and fading, a colour box, a track
// of a kind that shows nothing and one whose picture is missing.
void MmvSeeds(SeedFolder& out) {
    MmvFile file;
    file.resources = {"a.png", "s.wav", "b.png", "gone.png"};
    MmvTrack image;
    image.kind = kMmvImage, image.start = 0, image.length = 30;
    image.xTo = 40, image.yTo = -8, image.opacityFrom = 1, image.opacityTo = 0;
    MmvTrack box;
    box.kind = kMmvBox, box.start = 10, box.length = 20, box.rightFrom = 4, box.rightTo = 9;
    box.bottomFrom = 3, box.bottomTo = 3, box.colourFrom = 0x000000FFu, box.colourTo = 0x8000FF00u;
    MmvTrack other = image;
    // Copies of the image track: one with kind 1 and resource 2, and one pointing at resource 3,
    // gone.png, starting at 25.
    other.kind = 1, other.resource = 2;
    MmvTrack missing = image;
    missing.resource = 3, missing.start = 25;
    file.tracks = {image, box, other, missing};
    file.format = kMmvLayout1;
    out.Add(1, paz::WriteMmv(file));
    file.format = kMmvLayout2;
    // The layout-2 file adds horizontal and vertical scaling to the first track and goes under
    // mode 0x92.
    file.tracks[0].scaleXTo = 2.5, file.tracks[0].scaleYFrom = 0.5;
    out.Add(0x92, paz::WriteMmv(file));
    // A layout-1 file with no resources and no tracks.
    out.Add(0, paz::WriteMmv(MmvFile{kMmvLayout1, {}, {}, 0}));
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void(SeedFolder&)>> writers = {
        {"fuzz_script", ScriptSeeds},
        {"fuzz_settings", SettingsSeeds},
        {"fuzz_system_dat", SystemDataSeeds},
        {"fuzz_seen_names", SeenNamesSeeds},
        {"fuzz_read_flags", ReadFlagsSeeds},
        {"fuzz_speaker_names", SpeakerNamesSeeds},
        {"fuzz_sound", SoundSeeds},
        {"fuzz_archive_keys", ArchiveKeysSeeds},
        {"fuzz_picture", PictureSeeds},
        {"fuzz_saved_game", SavedGameSeeds},
        {"fuzz_mmv", MmvSeeds},
        {"fuzz_movie", MovieSeeds},
    };
    // Anything but two arguments is a usage error with exit status 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <target> <folder>\n");
        return 2;
    }
    const auto writer = writers.find(argv[1]);
    if (writer == writers.end()) return 0;  // a target whose seeds come from elsewhere
    SeedFolder folder(argv[2]);
    writer->second(folder);
    return 0;
}
