/*
 * Turns a ScriptEngineContext into tagged record lines and reads one back, and also holds its
 * setters and partial equality checks. WriteRecord sends every field through RecordWriter as "tag
 * TAB value" lines. Helpers write the stand pictures, skipping empty slots, and the rotations,
 * skipping any with a zero angle. Character layer lines get consecutive numbers. ReadRecord gives
 * every tag of a record to a ContextRecordReader between Begin and Finish. Because the record is a
 * hashed map, the reader gets the tags in no set order.
 */
#include "storystate/ScriptEngineContext.h"

#include "core/HexDouble.h"
#include "storystate/ContextRecordReader.h"
#include "core/TextToolkit.h"

namespace vosk {

namespace {

// Appends to a vector owned by the caller, which must outlive the writer. Numbers go out as plain
// decimal text through std::to_string.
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

// CT5 counts every slot, empty ones included, but only non-empty slots write their CT6_, CT7_ and
// CT7Y_ lines, so each line keeps its slot index. For example, names {"a", "", "c"} write CT5 3
// and the entries _0 and _2. A position or offset list shorter than the names writes 0 for the
// slots it lacks.
void WriteStands(const ScriptEngineContext& c, RecordWriter& out) {
    out.Number("CT5", static_cast<i32>(c.standFilenames.size()));
    for (size_t i = 0; i < c.standFilenames.size(); ++i) {
        if (c.standFilenames[i].empty()) continue;
        const std::string n = std::to_string(i);
        out.Text("CT6_" + n, c.standFilenames[i]);
        out.Number("CT7_" + n, i < c.standPositions.size() ? c.standPositions[i] : 0);
        out.Number("CT7Y_" + n, i < c.standOffsets.size() ? c.standOffsets[i] : 0);
    }
}

void WriteRotation(RecordWriter& out, const char* angleTag, const char* prefix, double angle,
                   const ContextPoint& dest, const ContextPoint& source) {
    // An unrotated layer leaves no angle or point lines, so a record without them stands for a
    // zero angle.
    if (angle == 0.0) return;
    const std::string p = prefix;
    // The angle goes out through DoubleToHex rather than as a rounded decimal.
    out.Text(angleTag, DoubleToHex(angle));
    out.Number(p + "dx", dest.x);
    out.Number(p + "dy", dest.y);
    out.Number(p + "sx", source.x);
    out.Number(p + "sy", source.y);
}

}  // namespace

i32 ReadContextNumber(std::string_view text) {
    return ScanDecimalOr(text, 0);
}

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
    // The indexed CT6_n and CT7_n tags written here are separate tags from the plain CT6 and CT7
    // that follow with the foreground position.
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
    // charLayerLines is an ordered map, so chL_0, chL_1 and so on follow ascending layer keys.
    // Each value starts with the key and a TAB, so the real key is kept even though the tag number
    // is only a counter.
    i32 n = 0;
    for (const auto& [key, line] : charLayerLines) {
        out.Text("chL_" + std::to_string(n++), std::to_string(key) + '\t' + line);
    }
}

void ScriptEngineContext::ReadRecord(const ContextRecordMap& record) {
    ContextRecordReader reader;
    reader.Begin(*this);
    // Take sees the tags in the hash map's order, so it must not depend on which tag comes first.
    // Finish runs only after every tag has been given.
    for (const auto& [tag, value] : record) reader.Take(tag, value);
    reader.Finish();
}

}  // namespace vosk
