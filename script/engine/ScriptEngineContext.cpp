/*
 * Turns a script engine context into tab-separated "tag, value" lines and rebuilds it from a
 * tag-to-text map. WriteRecord appends one line per field through RecordWriter. ReadRecord looks
 * each tag up through RecordReader, so a missing or unreadable tag becomes an empty string or zero
 * rather than an error. Stands, rotations and character-layer lines use indexed or prefixed tags,
 * handled by the helpers in the anonymous namespace. Reading never depends on the order in which
 * the lines were written.
 */
#include "script/engine/ScriptEngineContext.h"

#include "core/HexDouble.h"
#include "script/engine/ScriptArgs.h"

namespace vosk {

namespace {

// Holds a reference to the caller's vector, which must outlive the writer; each call appends one
// "tag\tvalue" line and never clears what is already there.
class RecordWriter {
  public:
    explicit RecordWriter(std::vector<std::string>& lines) : lines_(lines) {}
    void Text(const std::string& tag, const std::string& value) {
        lines_.push_back(tag + '\t' + value);
    }
    void Number(const std::string& tag, i32 value) { Text(tag, std::to_string(value)); }

  private:
    std::vector<std::string>& lines_;
};

class RecordReader {
  public:
    explicit RecordReader(const ContextRecordMap& record) : record_(record) {}
    // A missing tag yields a reference to a static empty string, so callers can read any tag
    // without checking Has first.
    const std::string& Text(const std::string& tag) const {
        static const std::string kEmpty;
        const auto it = record_.find(tag);
        return it == record_.end() ? kEmpty : it->second;
    }
    bool Has(const std::string& tag) const { return record_.count(tag) != 0; }
    // Missing, empty or unparsable text all come back as 0 through ReadContextNumber.
    i32 Number(const std::string& tag) const { return ReadContextNumber(Text(tag)); }
    const ContextRecordMap& Map() const { return record_; }

  private:
    const ContextRecordMap& record_;
};

// The stand index of a tag written as prefix + "%d", or -1 when the tag is not in that form.
i32 IndexedTag(const std::string& tag, const std::string& prefix) {
    // At least one character must follow the prefix, so "CT6" alone gives -1 for prefix "CT6_".
    if (tag.size() <= prefix.size() || tag.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = tag.substr(prefix.size());
    i32 index = 0;
    // The round trip through to_string rejects padded or signed forms: "CT6_12" gives 12, but
    // "CT6_012" gives -1 because "12" differs from "012".
    if (!ScanDecimal(digits, index) || index < 0 || std::to_string(index) != digits) return -1;
    return index;
}

void WriteStands(const ScriptEngineContext& c, RecordWriter& out) {
    // The count covers every slot, empty names included, though empty slots get no other tags.
    out.Number("CT5", static_cast<i32>(c.standFilenames.size()));
    for (size_t i = 0; i < c.standFilenames.size(); ++i) {
        if (c.standFilenames[i].empty()) continue;
        const std::string n = std::to_string(i);
        out.Text("CT6_" + n, c.standFilenames[i]);
        // The position and offset vectors may be shorter than the name vector; a missing entry is
        // written as 0.
        out.Number("CT7_" + n, i < c.standPositions.size() ? c.standPositions[i] : 0);
        out.Number("CT7Y_" + n, i < c.standOffsets.size() ? c.standOffsets[i] : 0);
    }
}

// Stand i counts when i is below the "CT5" count and its name is not empty. The indices are
// gathered from the record's own tags, so a huge count in a damaged record costs nothing.
void ReadStands(ScriptEngineContext& c, const RecordReader& in) {
    const i32 count = in.Number("CT5");
    c.standFilenames.clear();
    c.standPositions.clear();
    c.standOffsets.clear();
    // An ordered map returns the stands sorted by index, with gaps closed up. If slot 1 of three
    // has an empty name, CT5 is 3 and only CT6_0 and CT6_2 exist, so two stands come back, at
    // indices 0 and 1.
    std::map<i32, std::string> names;
    for (const auto& [tag, value] : in.Map()) {
        const i32 index = IndexedTag(tag, "CT6_");
        if (index >= 0 && index < count && !value.empty()) names.emplace(index, value);
    }
    for (const auto& [index, name] : names) {
        const std::string n = std::to_string(index);
        c.standFilenames.push_back(name);
        c.standPositions.push_back(in.Number("CT7_" + n));
        c.standOffsets.push_back(in.Number("CT7Y_" + n));
    }
}

void WriteRotation(RecordWriter& out, const char* angleTag, const char* prefix, double angle,
                   const ContextPoint& dest, const ContextPoint& source) {
    // A zero angle writes no tags at all. ReadRotation then finds them absent: the points read as
    // 0 and the angle falls back to 0.0.
    if (angle == 0.0) return;
    const std::string p = prefix;
    // The angle travels through DoubleToHex and HexToDouble rather than decimal text.
    out.Text(angleTag, DoubleToHex(angle));
    out.Number(p + "dx", dest.x);
    out.Number(p + "dy", dest.y);
    out.Number(p + "sx", source.x);
    out.Number(p + "sy", source.y);
}

void ReadRotation(const RecordReader& in, const char* angleTag, const char* prefix, double& angle,
                  ContextPoint& dest, ContextPoint& source) {
    const std::string p = prefix;
    angle = HexToDouble(in.Text(angleTag), 0.0);
    dest = {in.Number(p + "dx"), in.Number(p + "dy")};
    source = {in.Number(p + "sx"), in.Number(p + "sy")};
}

}  // namespace

i32 ReadContextNumber(const std::string& text) {
    // Text that starts with '@', text that is empty, and text ScanDecimal rejects all read as 0.
    if (text.empty() || text[0] == '@') return 0;
    i32 value = 0;
    return ScanDecimal(text, value) ? value : 0;
}

// Replaces every stage field at once, the three stand vectors included; their lengths are not
// checked against one another.
void ScriptEngineContext::SetStage(const std::string& fgName, const std::string& bgName, i32 bgX,
                                   i32 bgY, i32 fgX, i32 fgY,
                                   const std::vector<std::string>& standNames,
                                   const std::vector<i32>& standPos,
                                   const std::vector<i32>& standOffs) {
    stageFGFilename = fgName;
    stageBGFilename = bgName;
    stageBGX = bgX;
    stageBGY = bgY;
    stageFGX = fgX;
    stageFGY = fgY;
    standFilenames = standNames;
    standPositions = standPos;
    standOffsets = standOffs;
}

void ScriptEngineContext::SetRotationBG(const ContextPoint* dest, const ContextPoint* source,
                                        double angle) {
    // A null pointer resets the point to a default ContextPoint instead of keeping the old one.
    rotBGDest = dest ? *dest : ContextPoint{};
    rotBGSource = source ? *source : ContextPoint{};
    angBG = angle;
}

void ScriptEngineContext::SetRotationFG(const ContextPoint* dest, const ContextPoint* source,
                                        double angle) {
    rotFGDest = dest ? *dest : ContextPoint{};
    rotFGSource = source ? *source : ContextPoint{};
    angFG = angle;
}

// Only the three file names are compared, not bgmVolume.
bool ScriptEngineContext::SoundsEqual(const ScriptEngineContext& other) const {
    return bgmFilename == other.bgmFilename && se1Filename == other.se1Filename &&
           se2Filename == other.se2Filename;
}

bool ScriptEngineContext::PanelEqual(const ScriptEngineContext& other) const {
    return panelMode == other.panelMode && panelFilename == other.panelFilename;
}

void ScriptEngineContext::WriteRecord(std::vector<std::string>& lines) const {
    RecordWriter out(lines);
    out.Text("CS1", scriptFilename);
    out.Number("CS2", scriptPointer);
    out.Number("CS3", scriptId);
    out.Number("CF1", fontColor);
    out.Number("CF2", fontSize);
    out.Number("CF3", rubySize);
    out.Number("CP1", panelMode);
    out.Text("CP2", panelFilename);
    out.Text("CT1", stageFGFilename);
    out.Text("CT2", stageBGFilename);
    out.Number("CT3", stageBGX);
    out.Number("CT4", stageBGY);
    // The stand tags sit between CT4 and CT6. Plain "CT6" and "CT7" never clash with "CT6_n" and
    // "CT7_n", because IndexedTag needs digits after the prefix.
    WriteStands(*this, out);
    out.Number("CT6", stageFGX);
    out.Number("CT7", stageFGY);
    out.Text("Frm", frameFilename);
    out.Number("FrP", frameParam);
    out.Text("CO0", overlayFGFilename);
    out.Text("CO1", overlayBGFilename);
    out.Text("CO2", overlaySTFilename);
    out.Text("Cs0", screenFGFilename);
    out.Text("Cs1", screenBGFilename);
    out.Text("Cs2", screenSTFilename);
    out.Number("bgH", bgH);
    out.Number("bgS", bgS);
    out.Number("bgV", bgV);
    out.Number("stH", stH);
    out.Number("stS", stS);
    out.Number("stV", stV);
    out.Text("CB1", bgmFilename);
    out.Number("CB1v", bgmVolume);
    out.Text("CE1", se1Filename);
    out.Text("CE2", se2Filename);
    out.Text("Ce1", effMethod);
    out.Text("Ce2", effFilename);
    out.Number("Ce3", effCount);
    out.Number("Ce4", effSpeed);
    out.Number("Ce5", effParam);
    out.Number("Ct1", trMethod);
    out.Text("Ct2", trRuleFilename);
    out.Number("Ct3", trParam);
    WriteRotation(out, "aBG", "rBG", angBG, rotBGDest, rotBGSource);
    WriteRotation(out, "aFG", "rFG", angFG, rotFGDest, rotFGSource);
    // Entries are numbered from 0 with no gaps, which lets ReadRecord stop at the first missing
    // number; each value holds the key, a tab, then the line.
    i32 n = 0;
    for (const auto& [key, line] : charLayerLines) {
        out.Text("chL_" + std::to_string(n++), std::to_string(key) + '\t' + line);
    }
}

// Every field is overwritten, so a tag missing from the record clears its field to empty or zero
// instead of keeping the earlier value.
void ScriptEngineContext::ReadRecord(const ContextRecordMap& record) {
    const RecordReader in(record);
    scriptFilename = in.Text("CS1");
    scriptPointer = in.Number("CS2");
    scriptId = in.Number("CS3");
    fontColor = in.Number("CF1");
    fontSize = in.Number("CF2");
    rubySize = in.Number("CF3");
    panelMode = in.Number("CP1");
    panelFilename = in.Text("CP2");
    stageFGFilename = in.Text("CT1");
    stageBGFilename = in.Text("CT2");
    stageBGX = in.Number("CT3");
    stageBGY = in.Number("CT4");
    // ReadStands clears the stand vectors and rebuilds them from the record's CT6_ tags.
    ReadStands(*this, in);
    stageFGX = in.Number("CT6");
    stageFGY = in.Number("CT7");
    frameFilename = in.Text("Frm");
    frameParam = in.Number("FrP");
    overlayFGFilename = in.Text("CO0");
    overlayBGFilename = in.Text("CO1");
    overlaySTFilename = in.Text("CO2");
    screenFGFilename = in.Text("Cs0");
    screenBGFilename = in.Text("Cs1");
    screenSTFilename = in.Text("Cs2");
    bgH = in.Number("bgH");
    bgS = in.Number("bgS");
    bgV = in.Number("bgV");
    stH = in.Number("stH");
    stS = in.Number("stS");
    stV = in.Number("stV");
    bgmFilename = in.Text("CB1");
    bgmVolume = in.Number("CB1v");
    se1Filename = in.Text("CE1");
    se2Filename = in.Text("CE2");
    effMethod = in.Text("Ce1");
    effFilename = in.Text("Ce2");
    effCount = in.Number("Ce3");
    effSpeed = in.Number("Ce4");
    effParam = in.Number("Ce5");
    trMethod = in.Number("Ct1");
    trRuleFilename = in.Text("Ct2");
    trParam = in.Number("Ct3");
    ReadRotation(in, "aBG", "rBG", angBG, rotBGDest, rotBGSource);
    ReadRotation(in, "aFG", "rFG", angFG, rotFGDest, rotFGSource);
    // Reads chL_0, chL_1 and onward until the first missing tag. A value without a tab is skipped
    // but does not end the loop. The text before the first tab becomes the key through
    // ReadContextNumber, and everything after it, later tabs included, becomes the line.
    charLayerLines.clear();
    for (i32 n = 0;; ++n) {
        const std::string tag = "chL_" + std::to_string(n);
        if (!in.Has(tag)) break;
        const std::string& value = in.Text(tag);
        const size_t tab = value.find('\t');
        if (tab == std::string::npos) continue;
        charLayerLines.emplace(ReadContextNumber(value.substr(0, tab)), value.substr(tab + 1));
    }
}

}  // namespace vosk
