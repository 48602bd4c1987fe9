/*
 * Tests the demo builder tool and the demo game it produced. The DemoGameTest fixture opens the
 * built archive set once per suite. Before each test it points the picture loader at the sys
 * archive and its key, and detaches them afterwards. Its tests check picture sizes and pixels,
 * script and sound contents, episode openings, caption placement and speaker switches. Helpers
 * parse the gallery list, scan a script's opening and decode Vorbis from memory. The DemoBuilder
 * tests run the tool into a temporary folder and compare the results or exit statuses.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveSet.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "script/statements/CommandStage.h"
#include "shell/Parameters.h"
#include "stage/AnimaterNames.h"
#include "stage/StageRecord.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"
#include "tools/demo/DemoExtras.h"
#include "tools/demo/DemoStage.h"
#include "tools/demo/DemoSystemPanels.h"
#include "tools/demo/PatternFont.h"
#include "ui/MessagePanelLayout.h"
#include "ui/MusicTrackTable.h"

namespace vosk {
namespace {

// Base names of the archives the builder writes; each becomes "<name>.paz", and all eight are
// compared byte for byte by TheSameSourcesGiveTheSameBytes.
const char* const kArchiveFiles[] = {"scr", "bg", "st", "sys", "bgm", "voice", "se", "mov"};

// Returns the tool's exit status: the tests expect 0 for a build, 2 for bad arguments and 1 for
// folders or key files that cannot be used.
int DemoBuilder(const std::string& arguments) {
    return test::RunTool(DEMO_BUILDER_PATH, arguments);
}

std::vector<u8> ReadAll(FileReader& reader) {
    return test::ReadWholeEntry(reader);
}

// The demo game the build made with this builder from these sources: every test runs in a
// process of its own, and building the game for each would take a moment every time.
class DemoGameTest : public ::testing::Test {
  protected:
    // built_ comes only from the presence of scr.paz, and opening is tried only when it exists;
    // archives_ is allocated either way so SetUp's FailedKind call and TearDownTestSuite's delete
    // always have an object.
    static void SetUpTestSuite() {
        built_ = std::filesystem::exists(std::string(VOSK_DEMO_FOLDER) + "/scr.paz");
        archives_ = new ArchiveSet;
        opened_ = built_ && archives_->Open(VOSK_DEMO_FOLDER, ArchiveKeys::Defaults());
    }
    static void TearDownTestSuite() { delete archives_; }
    void SetUp() override {
        // An ASSERT in SetUp skips the test body, so every test fails with a message instead of
        // reaching null readers when the build or the opening failed.
        ASSERT_TRUE(built_);
        ASSERT_TRUE(opened_) << "failed kind " << archives_->FailedKind();
        // The picture loader reads through a reader and key set per archive kind; TearDown clears
        // both so the next test starts with only what SetUp sets.
        SetPictureArchiveReader(kArchiveSys, archives_->Get(kArchiveSys));
        SetPictureKey(archives_->Keys().dataKeys[kPictureDataKey]);
    }
    void TearDown() override {
        SetPictureArchiveReader(kArchiveSys, nullptr);
        SetPictureKey("");
    }

    // An entry as the engine's wrapped-entry reader delivers it.
    static std::vector<u8> Unwrapped(int kind, const std::string& name, int keySlot) {
        // Gives an empty vector both when the entry is missing and when the wrapper fails to load,
        // so a caller's empty check covers both; on a missing entry nothing is closed.
        ZArchiveFileReader3* reader = archives_->Get(kind);
        if (!reader->OpenEntry(name)) return {};
        ArcFourDummyFileReader wrapped;
        const std::string& key = archives_->Keys().dataKeys[keySlot];
        const bool loaded = wrapped.Load(reader, key.c_str());
        EXPECT_TRUE(reader->CloseEntry());
        return loaded ? ReadAll(wrapped) : std::vector<u8>{};
    }

    // Shared by every test of the suite; created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static ArchiveSet* archives_;
    static bool built_;
    static bool opened_;
};
ArchiveSet* DemoGameTest::archives_ = nullptr;
bool DemoGameTest::built_ = false;
bool DemoGameTest::opened_ = false;

TEST_F(DemoGameTest, EveryTitlePictureDecodesAtScreenSize) {
    // Six pictures: topmenu0.png, topmenu0over.png, and the same for 1 and 2.
    for (int digit = 0; digit < 3; ++digit) {
        for (const char* suffix : {".png", "over.png"}) {
            const std::string name = "topmenu" + std::to_string(digit) + suffix;
            ImageSurface picture;
            ASSERT_TRUE(LoadPictureFromArchive(&picture, kArchiveSys, name, true)) << name;
            EXPECT_EQ(picture.GetWidth(), 1024) << name;
            EXPECT_EQ(picture.GetHeight(), 640) << name;
            EXPECT_EQ(picture.GetBitsPerPixel(), 32) << name;
            // The top byte of a 32-bit pixel is alpha, so 0xFF means the point near the bottom
            // edge is fully opaque.
            EXPECT_EQ(picture.GetPixel(500, 600) >> 24, 0xFFu) << name;  // opaque
        }
    }
}

TEST_F(DemoGameTest, HoverPicturesDifferOnlyWhereTheButtonsAre) {
    ImageSurface picture, hover;
    ASSERT_TRUE(LoadPictureFromArchive(&picture, kArchiveSys, "topmenu0.png", true));
    ASSERT_TRUE(LoadPictureFromArchive(&hover, kArchiveSys, "topmenu0over.png", true));
    struct Point {
        i32 x, y;
        bool differs;
    };
    // 852,114 differs while 849,114 does not, so the hovered button's left edge lies between x 850
    // and 852; 900,255 is inside the button area and 900,200 outside it.
    for (const Point& p :
         {Point{852, 114, true}, Point{900, 255, true}, Point{900, 200, false},
          Point{100, 100, false}, Point{849, 114, false}, Point{1000, 300, false}}) {
        EXPECT_EQ(picture.GetPixel(p.x, p.y) != hover.GetPixel(p.x, p.y), p.differs)
            << p.x << "," << p.y;
    }
}

TEST_F(DemoGameTest, TheInterfacePicturesOfTheGameSceneArePresent) {
    for (const char* name : {"backlogGauge.png", "ball.png"}) {
        ImageSurface picture;
        EXPECT_TRUE(LoadPictureFromArchive(&picture, kArchiveSys, name, true)) << name;
    }
    ImageSurface background;
    // The fixture wires only sys, so bg is attached for this load and detached again.
    SetPictureArchiveReader(kArchiveBg, archives_->Get(kArchiveBg));
    EXPECT_TRUE(LoadPictureFromArchive(&background, kArchiveBg, "harbour.png", true));
    SetPictureArchiveReader(kArchiveBg, nullptr);
}

TEST_F(DemoGameTest, TheStagePicturesFillEveryLayerAndTheStandTalks) {
    for (int kind : {kArchiveBg, kArchiveSt}) SetPictureArchiveReader(kind, archives_->Get(kind));
    // Five layers, each drawing into its own surface; SetLayers takes them in the order 1, 4, 0,
    // 2, 3 and then the surfaces in that same order, so a stage slot is not the array index.
    LayerEntry layers[5];
    ImageSurface surfaces[5];
    for (int i = 0; i < 5; ++i) layers[i].AttachSurface(&surfaces[i], true);
    ImageSurface target(ImageSurface::kScreenWidth, ImageSurface::kScreenHeight, 32);
    AnimaterServices services;
    StageRecord stage(&target, nullptr, services);
    stage.SetLayers({&layers[1], &layers[4], &layers[0], &layers[2], &layers[3], &surfaces[1],
                     &surfaces[4], &surfaces[0], &surfaces[2], &surfaces[3]});
    stage.LoadStageImages(demo::kDemoStageText, 100, 0, false);
    for (const LayerEntry& layer : layers) EXPECT_TRUE(layer.visible);
    EXPECT_EQ(stage.GetStageText(), demo::kDemoStageText);
    stage.LoadStandImage("mira.png", 300, 0, false);
    stage.LoadStandImage("osk.png", 720, 0, false);
    // Loading the two stands must register exactly one eye animater "eyes" and one lip animater
    // "metc", each with parts for frames 0 to 2.
    ASSERT_EQ(stage.EyeAnimaters().count("eyes"), 1u);
    ASSERT_EQ(stage.LipAnimaters().count("metc"), 1u);
    LipAnimater& mouth = *stage.LipAnimaters()["metc"];
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_NE(stage.EyeAnimaters()["eyes"]->FindSequence(EyePartName(frame)), nullptr);
        EXPECT_NE(mouth.FindSequence(MouthPartName(frame)), nullptr);
    }
    // Feeding this voice level must move the mouth to state 1.
    mouth.OnVoiceLevel({2000, 1, true});
    EXPECT_EQ(mouth.GetMouthState(), 1);
    for (int kind : {kArchiveBg, kArchiveSt}) SetPictureArchiveReader(kind, nullptr);
}

TEST_F(DemoGameTest, TheMessagePanelPicturesArePresent) {
    struct Case {
        const char* name;
        i32 width, height;
    };
    // The panels are 1024 wide, matching the screen width.
    const Case cases[] = {
        {"msgPanel.png", 1024, 228},
        {"fullPanel.png", 1024, 640},
        {"fullPanel2.png", 1024, 640},
        {"BLACK1024x75.png", 1024, 75},
        {"TRANS1024x75.png", 1024, 75},
        {"pauseAnime.png", 160, 20},
        {"pauseAnimeNextPage.png", 160, 20},
        {"gaiji.png", 66, 22},
        // One plate per speaker of "names.txt" (Mira, Osk).
        {"charnames.png", 96, 64},
    };
    for (const Case& c : cases) {
        ImageSurface picture;
        ASSERT_TRUE(LoadPictureFromArchive(&picture, kArchiveSys, c.name, true)) << c.name;
        EXPECT_EQ(picture.GetWidth(), c.width) << c.name;
        EXPECT_EQ(picture.GetHeight(), c.height) << c.name;
    }
    // Twelve buttons, btn00.png to btn05.png and each one's "s" variant, all 75 by 26.
    for (int n = 0; n <= 5; ++n) {
        for (const char* suffix : {".png", "s.png"}) {
            const std::string name = "btn0" + std::to_string(n) + suffix;
            ImageSurface button;
            ASSERT_TRUE(LoadPictureFromArchive(&button, kArchiveSys, name, true)) << name;
            EXPECT_EQ(button.GetWidth(), 75) << name;
            EXPECT_EQ(button.GetHeight(), 26) << name;
        }
    }
}

TEST_F(DemoGameTest, TheFirstScriptIsTheSourceText) {
    const std::filesystem::path source = std::filesystem::path(DEMO_SOURCE_DIR) / "scr/test.sc";
    std::ifstream in(source, std::ios::binary);
    const std::vector<u8> text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // After unwrapping with the script key, the packed script must equal its source byte for byte,
    // so the builder stores scripts unchanged.
    EXPECT_EQ(Unwrapped(kArchiveScr, "test.sc", kScriptDataKey), text);
}

TEST_F(DemoGameTest, SpeakerNamesEndTheirLinesWithCarriageReturns) {
    ZArchiveFileReader3* sys = archives_->Get(kArchiveSys);
    ASSERT_TRUE(sys->OpenEntry("names.txt"));
    const std::vector<u8> names = ReadAll(*sys);
    EXPECT_TRUE(sys->CloseEntry());
    const std::string text(names.begin(), names.end());
    // No line feed anywhere; "\rMira\r" shows a name line bounded by carriage returns, and the
    // final byte shows the last line is terminated too.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\rMira\r"), std::string::npos);
    EXPECT_EQ(text.back(), '\r');
}

// The gallery's pictures, from its list: one name a line, "*" marking a group's first.
std::vector<std::string> EventPictureNames(ZArchiveFileReader3& sys) {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void; a failed open leaves the list empty.
    EXPECT_TRUE(sys.OpenEntry("cgmode0list.txt"));
    const std::vector<u8> bytes = ReadAll(sys);
    EXPECT_TRUE(sys.CloseEntry());
    std::istringstream list(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
        // Empty lines and lines starting with ';' are skipped; a leading '*' is dropped, so
        // "*name.png" yields "name.png".
        if (line.empty() || line[0] == ';') continue;
        names.push_back(line[0] == '*' ? line.substr(1) : line);
    }
    return names;
}

// What an episode's script does before its first line: the stage it sets, and whether it keeps
// that stage out of the gallery's seen pictures first.
struct EpisodeOpening {
    // Held through unique_ptr, which makes EpisodeOpening move-only so OpeningOf can return it by
    // value.
    std::unique_ptr<CommandStage> stage = std::make_unique<CommandStage>(nullptr);
    bool staged = false;
    bool keptOutOfGallery = false;
};

EpisodeOpening OpeningOf(const std::vector<u8>& bytes) {
    std::istringstream script(std::string(bytes.begin(), bytes.end()));
    EpisodeOpening opening;
    // Scanning stops at the first .stage that parses or at the first .message. A .stage that fails
    // to parse leaves staged false and scanning goes on. A NOADDCGV .set counts only if it comes
    // before the stage that ends the loop.
    for (std::string line; !opening.staged && std::getline(script, line);) {
        std::istringstream words(line);
        std::string keyword;
        // The first whitespace-separated word; an empty line gives an empty keyword, which matches
        // none of the cases.
        words >> keyword;
        if (keyword == ".message") break;
        TokenList tokens;
        for (std::string word; words >> word;) tokens.push_back(word);
        if (keyword == ".set" && !tokens.empty() && tokens[0] == "NOADDCGV")
            opening.keptOutOfGallery = true;
        if (keyword == ".stage") opening.staged = opening.stage->Parse(tokens);
    }
    return opening;
}

// The added edition's four buttons start H001.sc to H004.sc: each episode's first line is read
// on a stage of its own, not on the black one a new game starts with, and every picture that
// stage names is packed. An episode staged on one of the gallery's event pictures keeps it out
// of the seen pictures, so that playing it unlocks nothing there.
TEST_F(DemoGameTest, EveryAddedEpisodeSetsItsStageBeforeItsFirstLine) {
    const std::vector<std::string> gallery = EventPictureNames(*archives_->Get(kArchiveSys));
    for (const char* episode : {"H001.sc", "H002.sc", "H003.sc", "H004.sc"}) {
        SCOPED_TRACE(episode);
        const EpisodeOpening opening =
            OpeningOf(Unwrapped(kArchiveScr, episode, kScriptDataKey));
        const CommandStage& stage = *opening.stage;
        // ADD_FAILURE with continue records the failure and still checks the remaining episodes.
        if (!opening.staged) {
            ADD_FAILURE() << "its first line comes before any stage";
            continue;
        }
        const std::string& background = stage.GetBackgroundImage();
        EXPECT_FALSE(background.empty());
        EXPECT_NE(background, "*");
        EXPECT_NE(background, "BLACK.png");
        const bool inGallery = std::count(gallery.begin(), gallery.end(), background) > 0;
        // An episode whose background is one of the gallery's pictures must have set NOADDCGV
        // before its stage.
        EXPECT_TRUE(!inGallery || opening.keptOutOfGallery) << background;
        std::vector<std::string> pictures;
        stage.CollectImageNames(pictures);
        for (const std::string& name : pictures) {
            // "*" names are not looked up in the archive.
            if (name == "*") continue;
            EXPECT_TRUE(archives_->Get(kArchiveBg)->OpenEntry(name)) << name;
        }
        // Stand names are read by index until the first empty one.
        for (i32 i = 0; !stage.GetStandName(i).empty(); ++i)
            EXPECT_TRUE(archives_->Get(kArchiveSt)->OpenEntry(stage.GetStandName(i)))
                << stage.GetStandName(i);
    }
}

size_t CaptionPixels(const ImageSurface& picture, const Rect& area) {
    // Packs the caption colour as 0xRRGGBB to compare with a pixel's low 24 bits, ignoring alpha:
    // r 0x12, g 0x34, b 0x56 give 0x123456.
    const u32 ink =
        u32{demo::kCaptionInk.r} << 16 | u32{demo::kCaptionInk.g} << 8 | demo::kCaptionInk.b;
    size_t count = 0;
    // right and bottom are exclusive bounds.
    for (i32 y = area.top; y < area.bottom; ++y)
        for (i32 x = area.left; x < area.right; ++x)
            if ((picture.GetPixel(x, y) & 0xFFFFFF) == ink) ++count;
    return count;
}

// The scene memories and the extras' opening show their event pictures under the see-through
// window of mode 10: no caption may lie where that window's layer stands. A wide picture
// scrolls under it, so every column from the layer's left edge on counts.
TEST_F(DemoGameTest, EventPictureCaptionsStayClearOfTheMessageWindow) {
    constexpr i32 kReplayPanelMode = 10;
    constexpr i32 W = ImageSurface::kScreenWidth;
    constexpr i32 H = ImageSurface::kScreenHeight;
    ImageSurface panel;
    ASSERT_TRUE(
        LoadPictureFromArchive(&panel, kArchiveSys, DefaultPanelPicture(kReplayPanelMode), true));
    // The panel's top-left corner where mode 10 places it on the full screen; its bottom is
    // clipped to the screen height.
    const Point at =
        PlacePanel(kReplayPanelMode, panel.GetHeight(), ComputePanelGeometry(W, H)).panel;
    const i32 bottom = std::min(H, at.y + panel.GetHeight());
    SetPictureArchiveReader(kArchiveBg, archives_->Get(kArchiveBg));
    const std::vector<std::string> names = EventPictureNames(*archives_->Get(kArchiveSys));
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        ImageSurface picture;
        ASSERT_TRUE(LoadPictureFromArchive(&picture, kArchiveBg, name, true)) << name;
        const i32 width = picture.GetWidth();
        // The caption must be somewhere in the picture, so a zero count below cannot come from a
        // picture that lacks it.
        EXPECT_GT(CaptionPixels(picture, {0, 0, width, picture.GetHeight()}), 0u)
            << name << " has its caption";
        // The area runs from the panel's left edge to the picture's full width, not the panel's
        // right edge, since a wide picture scrolls under the panel.
        EXPECT_EQ(CaptionPixels(picture, {at.x, at.y, width, bottom}), 0u) << name;
    }
    SetPictureArchiveReader(kArchiveBg, nullptr);
}

// Whether the picture shows `text` in the demo's dot pattern at (x, y), `scale` pixels a dot, in
// the colour `ink`: every dot of it, and nothing of that colour between the dots.
bool ShowsText(const ImageSurface& picture, i32 x, i32 y, const std::string& text, i32 scale,
               u32 ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        // One bitmask per pattern row with column 0 in the highest of kPatternWidth bits: with a
        // width of 5, column 0 tests 0x10 and column 4 tests 0x01.
        const auto rows = demo::PatternFor(text[i]);
        // Each character advances kPatternAdvance dots, each dot scale pixels wide.
        const i32 left = x + static_cast<i32>(i) * demo::kPatternAdvance * scale;
        for (i32 r = 0; r < demo::kPatternHeight; ++r) {
            for (i32 col = 0; col < demo::kPatternWidth; ++col) {
                const bool dot = rows[r] & (1 << (demo::kPatternWidth - 1 - col));
                // Only the top-left pixel of each scaled dot is sampled.
                const u32 pixel = picture.GetPixel(left + col * scale, y + r * scale);
                // A mismatch either way fails: a dot without ink, or ink where no dot is.
                if (((pixel & 0xFFFFFF) == ink) != dot) return false;
            }
        }
    }
    return true;
}

// The configuration panel's voice switches are named after the demo's cast, not after speakers
// the story never shows.
TEST_F(DemoGameTest, TheConfigurationPanelNamesTheDemosSpeakers) {
    ImageSurface panel;
    ASSERT_TRUE(LoadPictureFromArchive(&panel, kArchiveSys, "configBase.png", true));
    // The text colour the configuration panel's labels are checked against.
    constexpr u32 kInk = 0xEBE8DC;
    for (const demo::VoiceSwitch& v : demo::kVoiceSwitches) {
        EXPECT_TRUE(ShowsText(panel, v.x, v.y, v.speaker, 2, kInk)) << v.speaker;
        // The engine key must not be drawn where the speaker's name stands.
        EXPECT_FALSE(ShowsText(panel, v.x, v.y, v.key, 2, kInk)) << v.key;
    }
    // The engine's keys in the engine's order: the panel's switches toggle them by place.
    static_assert(demo::kVoiceSwitches.size() == Parameters::kVoiceSwitchNames.size());
    for (size_t i = 0; i < demo::kVoiceSwitches.size(); ++i)
        EXPECT_STREQ(demo::kVoiceSwitches[i].key, Parameters::kVoiceSwitchNames[i]);
}

// Every speaker of the story has a switch of its own, and each voice a line plays begins with the
// key of its speaker's switch, so that switch silences it; the voice is in the voice archive.
TEST_F(DemoGameTest, EveryVoiceBeginsWithItsSpeakersSwitch) {
    size_t voices = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(DEMO_SOURCE_DIR) + "/scr")) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string keyword, number, voice, speaker;
            // Only lines with at least four words whose keyword is .message are checked.
            if (!(words >> keyword >> number >> voice >> speaker) || keyword != ".message")
                continue;
            if (speaker == "*") continue;
            SCOPED_TRACE(file.path().filename().string() + ": " + line);
            // The switch speakers are compared in upper case: "Mira" becomes "MIRA".
            std::string upper = speaker;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const auto own =
                std::find_if(demo::kVoiceSwitches.begin(), demo::kVoiceSwitches.end(),
                             [&](const demo::VoiceSwitch& v) { return upper == v.speaker; });
            ASSERT_NE(own, demo::kVoiceSwitches.end()) << "a switch for " << speaker;
            // A "*" voice means the line plays none, but its speaker must still have a switch.
            if (voice == "*") continue;
            ++voices;
            // Four characters against the key plus '-' can only match when the key has three
            // characters.
            EXPECT_EQ(voice.substr(0, 4), std::string(own->key) + "-");
            EXPECT_TRUE(archives_->Get(kArchiveVoice)->OpenEntry(voice));
        }
    }
    // At least one voice must have been checked, or the loop proved nothing.
    EXPECT_GT(voices, 0u);
}

// Vorbis over a buffer in memory.
struct MemoryFile {
    // Points at a buffer the caller keeps alive for the whole decode; at is the read position.
    const std::vector<u8>* data;
    size_t at = 0;
};

size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    // The copy is clamped to the bytes left, so at the end n is 0, which vorbisfile takes as end
    // of stream. The result counts whole elements, and a size of zero returns 0 instead of
    // dividing by it.
    const size_t n = std::min(size * count, file->data->size() - file->at);
    std::memcpy(out, file->data->data() + file->at, n);
    file->at += n;
    return size ? n / size : 0;
}

// A Vorbis file decoded whole as the channel table's decoder reads it: 16-bit little-endian
// samples, interleaved.
struct DecodedSound {
    long rate = 0;
    int channels = 0;
    std::vector<char> pcm;
};

bool DecodeVorbis(const std::vector<u8>& data, DecodedSound* sound) {
    MemoryFile file{&data};
    OggVorbis_File vf;
    // Only the read callback is given; without a seek function vorbisfile treats the stream as
    // unseekable and reads it in order.
    if (ov_open_callbacks(&file, &vf, nullptr, 0, {MemoryRead, nullptr, nullptr, nullptr}) != 0)
        return false;
    // -1 asks for the info of the current logical stream.
    const vorbis_info* info = ov_info(&vf, -1);
    sound->rate = info->rate;
    sound->channels = info->channels;
    char pcm[4096];
    int section = 0;
    long got;
    // Arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples; ov_read returns bytes. The
    // loop ends at 0 or on a negative error, so a decode error still returns true with what was
    // read.
    while ((got = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) > 0)
        sound->pcm.insert(sound->pcm.end(), pcm, pcm + got);
    // Releases the decoder; the buffer is untouched, since no close callback was given.
    ov_clear(&vf);
    return true;
}

TEST_F(DemoGameTest, SoundsDecodeAsTheChannelTableReadsThem) {
    struct Case {
        int kind;
        const char* name;
        long rate;
        int channels;
    };
    for (const Case& c :
         {Case{kArchiveBgm, "theme.ogg", 44100, 2}, Case{kArchiveBgm, "night.ogg", 44100, 2},
          Case{kArchiveVoice, demo::kMiraVoice, 22050, 1},
          Case{kArchiveSe, "chime.ogg", 22050, 1}}) {
        const std::vector<u8> data = Unwrapped(c.kind, c.name, kSoundDataKey);
        ASSERT_FALSE(data.empty()) << c.name;
        DecodedSound sound;
        ASSERT_TRUE(DecodeVorbis(data, &sound)) << c.name;
        EXPECT_EQ(sound.rate, c.rate) << c.name;
        EXPECT_EQ(sound.channels, c.channels) << c.name;
        // A loose floor in bytes: at 44100 Hz more than 22050 bytes of PCM.
        EXPECT_GT(static_cast<long>(sound.pcm.size()), c.rate / 2) << c.name;
    }
    // The click is a plain 16-bit WAV.
    const std::vector<u8> click = Unwrapped(kArchiveSe, "click.wav", kSoundDataKey);
    // Larger than the 44 bytes of a canonical WAV header; bytes 4 to 7, the RIFF size, are not
    // checked.
    ASSERT_GT(click.size(), 44u);
    EXPECT_EQ(std::string(click.begin(), click.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(click.begin() + 8, click.begin() + 12), "WAVE");
}

// Every row the music room shows on its two pages plays a piece of its own: a short one, heard
// (not silent), and no two alike.
TEST_F(DemoGameTest, EveryMusicRoomRowHasAPieceOfItsOwn) {
    std::set<std::vector<char>> pieces;
    // Two pages of kMusicRowsPerPage rows each.
    for (int track = 0; track < 2 * kMusicRowsPerPage; ++track) {
        const std::string& name = MusicTrackName(track);
        SCOPED_TRACE(name);
        DecodedSound sound;
        ASSERT_TRUE(DecodeVorbis(Unwrapped(kArchiveBgm, name, kSoundDataKey), &sound));
        // Each frame holds 2 bytes per channel: 352800 bytes of stereo make 88200 frames, two
        // seconds at 44100 Hz.
        const long frames = static_cast<long>(sound.pcm.size()) / (2 * sound.channels);
        EXPECT_GE(frames, 2 * sound.rate) << "two seconds at least";
        EXPECT_LE(frames, 12 * sound.rate) << "twelve seconds at most";
        int loudest = 0;
        // Steps two bytes at a time over every channel; memcpy reads each sample in host order.
        for (size_t i = 0; i + 1 < sound.pcm.size(); i += 2) {
            i16 sample;
            std::memcpy(&sample, &sound.pcm[i], 2);
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        // The peak must pass 8000 of the 32767 a 16-bit sample can reach.
        EXPECT_GT(loudest, 8000);
        // insert reports false for PCM identical to an earlier row's.
        EXPECT_TRUE(pieces.insert(sound.pcm).second) << "the same as another row's";
    }
}

// The second bg and se readers find entries packed in the bg and se archives, and mov holds
// readme.txt.
TEST_F(DemoGameTest, TheSecondReadersOfBgAndSeShareTheirArchives) {
    EXPECT_TRUE(archives_->Get(kArchiveBg2)->OpenEntry("harbour.png"));
    EXPECT_TRUE(archives_->Get(kArchiveSe2)->OpenEntry("click.wav"));
    EXPECT_TRUE(archives_->Get(kArchiveMov)->OpenEntry("readme.txt"));
}

// A second build of the sources gives the bytes of the build's own.
TEST(DemoBuilder, TheSameSourcesGiveTheSameBytes) {
    // Building again into a fresh folder must give every .paz file the same bytes as the
    // build-time demo folder.
    test::TempDir dir;
    ASSERT_EQ(DemoBuilder(std::string(DEMO_SOURCE_DIR) + " " + (dir / "a")), 0);
    for (const char* base : kArchiveFiles) {
        const std::string name = std::string(base) + ".paz";
        const std::vector<u8> first = dir.Read("a/" + name);
        EXPECT_FALSE(first.empty()) << name;
        std::ifstream in(std::string(VOSK_DEMO_FOLDER) + "/" + name, std::ios::binary);
        const std::vector<u8> built((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
        EXPECT_EQ(first, built) << name;
    }
}

TEST(DemoBuilder, SourceFilesReplaceDrawnEntries) {
    test::TempDir dir;
    // A source file named like a drawn picture replaces it: 13 bytes is the length of "not a
    // picture", while topmenu1.png is still drawn.
    dir.Write("src/sys/topmenu0.png", std::string("not a picture"));
    dir.Write("src/scr/other.sc", std::string(".end\n"));
    ASSERT_EQ(DemoBuilder((dir / "src") + " " + (dir / "out")), 0);
    ArchiveSet archives;
    ASSERT_TRUE(archives.Open(dir / "out", ArchiveKeys::Defaults()));
    ASSERT_TRUE(archives.Get(kArchiveSys)->OpenEntry("topmenu0.png"));
    EXPECT_EQ(archives.Get(kArchiveSys)->GetSize(), 13u);
    EXPECT_TRUE(archives.Get(kArchiveSys)->OpenEntry("topmenu1.png"));
    EXPECT_TRUE(archives.Get(kArchiveScr)->OpenEntry("other.sc"));
    // The scripts come from this source folder alone, so the demo's test.sc is absent.
    EXPECT_FALSE(archives.Get(kArchiveScr)->OpenEntry("test.sc"));
}

TEST(DemoBuilder, BadArgumentsAndFoldersFailCleanly) {
    test::TempDir dir;
    dir.Write("file", std::string("x"));
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 for no arguments, one argument or an unknown option. Status 1 for a missing source
    // folder, an output folder under a regular file, or a regular file given as the keys file.
    for (const Case& c :
         {Case{"", 2}, Case{"one", 2}, Case{"--bogus a b", 2},
          Case{dir / "missing" + " " + (dir / "out"), 1},
          Case{std::string(DEMO_SOURCE_DIR) + " " + (dir / "file/out"), 1},
          Case{"--keys " + (dir / "file") + " " + DEMO_SOURCE_DIR + " " + (dir / "out"), 1}}) {
        EXPECT_EQ(DemoBuilder(c.arguments), c.status) << c.arguments;
    }
}

}  // namespace
}  // namespace vosk
