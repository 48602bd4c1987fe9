/*
 * Copies a ScriptEngineContext into named variables of a Variable store and back again, one name
 * per field under the "!" prefix. Store and Restore are thin wrappers that fix how each kind is
 * written and read: text and integers directly, angles as doubles, and points as two integers
 * under ".x" and ".y". Stands and character-layer lines become numbered names, and the restore
 * side finds them by scanning the numbers. The names used on both sides must therefore match
 * exactly for a round trip to work.
 */
#include "storystate/ContextVariables.h"

#include <string>

#include "core/Variable.h"
#include "storystate/SavedGameFile.h"

namespace vosk {

namespace {

class Store {
  public:
    explicit Store(Variable& vars) : vars_(vars) {}
    void Text(const std::string& name, const std::string& value) { vars_.Set(name, value, true); }
    void Number(const std::string& name, i32 value) { vars_.SetInt(name, value, true); }
    void Angle(const std::string& name, double value) { vars_.SetDouble(name, value); }
    // One point becomes two variables: "!rotBG_dest" is written as "!rotBG_dest.x" and
    // "!rotBG_dest.y".
    void Point(const std::string& prefix, const ContextPoint& point) {
        Number(prefix + ".x", point.x);
        Number(prefix + ".y", point.y);
    }

  private:
    Variable& vars_;
};

// Read side: each getter starts from an empty string, 0 or 0.0 and returns whatever the store's
// getter leaves in it.
class Restore {
  public:
    explicit Restore(const Variable& vars) : vars_(vars) {}
    std::string Text(const std::string& name) const {
        std::string value;
        vars_.Get(name, value);
        return value;
    }
    // Lets the character-layer loop tell an absent name apart from one that holds empty text.
    bool Has(const std::string& name) const { return vars_.Exists(name); }
    i32 Number(const std::string& name) const {
        i32 value = 0;
        vars_.GetInt(name, value);
        return value;
    }
    double Angle(const std::string& name) const {
        double value = 0.0;
        vars_.GetDouble(name, value);
        return value;
    }
    ContextPoint Point(const std::string& prefix) const {
        return {Number(prefix + ".x"), Number(prefix + ".y")};
    }

  private:
    const Variable& vars_;
};

}  // namespace

// Every scalar field is written each time, empty or zero ones included; stand and layer names are
// written only for what the context holds.
void StoreContextVariables(const ScriptEngineContext& c, Variable* store) {
    if (!store) return;
    Store out(*store);
    out.Text("!script_Filename", c.scriptFilename);
    out.Number("!script_Pointer", c.scriptPointer);
    out.Number("!script_ID", c.scriptId);
    out.Number("!font_Color", c.fontColor);
    out.Number("!font_FontSize", c.fontSize);
    out.Number("!font_RubySize", c.rubySize);
    out.Number("!panel_Mode", c.panelMode);
    out.Text("!panel_Filename", c.panelFilename);
    out.Text("!stage_FGFilename", c.stageFGFilename);
    out.Text("!stage_BGFilename", c.stageBGFilename);
    out.Number("!stage_BGX", c.stageBGX);
    out.Number("!stage_BGY", c.stageBGY);
    out.Number("!stage_FGX", c.stageFGX);
    out.Number("!stage_FGY", c.stageFGY);
    // Each stand keeps its vector index in its name, so an empty name leaves a gap instead of
    // shifting later stands. A missing position or offset is stored as 0.
    for (size_t i = 0; i < c.standFilenames.size(); ++i) {
        if (c.standFilenames[i].empty()) continue;
        const std::string n = std::to_string(i);
        out.Text("!stage_StandFilename" + n, c.standFilenames[i]);
        out.Number("!stage_StandPos" + n, i < c.standPositions.size() ? c.standPositions[i] : 0);
        out.Number("!stage_StandOffs" + n, i < c.standOffsets.size() ? c.standOffsets[i] : 0);
    }
    out.Text("!frameFilename", c.frameFilename);
    out.Number("!frameParam", c.frameParam);
    out.Text("!overlay_FGFilename", c.overlayFGFilename);
    out.Text("!overlay_BGFilename", c.overlayBGFilename);
    out.Text("!overlay_STFilename", c.overlaySTFilename);
    out.Text("!screen_FGFilename", c.screenFGFilename);
    out.Text("!screen_BGFilename", c.screenBGFilename);
    out.Text("!screen_STFilename", c.screenSTFilename);
    out.Number("!bgH", c.bgH);
    out.Number("!bgS", c.bgS);
    out.Number("!bgV", c.bgV);
    out.Number("!stH", c.stH);
    out.Number("!stS", c.stS);
    out.Number("!stV", c.stV);
    out.Text("!bgm_Filename", c.bgmFilename);
    out.Number("!bgm_Volume", c.bgmVolume);
    out.Text("!se1_Filename", c.se1Filename);
    out.Text("!se2_Filename", c.se2Filename);
    out.Text("!eff_Method", c.effMethod);
    out.Text("!eff_Filename", c.effFilename);
    out.Number("!eff_Count", c.effCount);
    out.Number("!eff_Speed", c.effSpeed);
    out.Number("!eff_Param", c.effParam);
    out.Number("!tr_Method", c.trMethod);
    out.Text("!tr_RuleFilename", c.trRuleFilename);
    out.Number("!tr_Param", c.trParam);
    out.Angle("!angBG", c.angBG);
    out.Point("!rotBG_dest", c.rotBGDest);
    out.Point("!rotBG_source", c.rotBGSource);
    out.Angle("!angFG", c.angFG);
    out.Point("!rotFG_dest", c.rotFGDest);
    out.Point("!rotFG_source", c.rotFGSource);
    // Built as a string: a state line has no length limit.
    i32 n = 0;
    // Layer lines are numbered from 0 in the map's key order with no gaps, because the restore
    // loop stops at the first missing number. For example, keys 5 and 9 give "!chL_0" = "5\tA" and
    // "!chL_1" = "9\tB".
    for (const auto& [key, line] : c.charLayerLines) {
        out.Text("!chL_" + std::to_string(n++), std::to_string(key) + '\t' + line);
    }
}

// Overwrites every scalar field and rebuilds the three stand vectors from scratch.
void RestoreContextVariables(ScriptEngineContext& c, const Variable* store) {
    if (!store) return;
    const Restore in(*store);
    c.scriptFilename = in.Text("!script_Filename");
    c.scriptPointer = in.Number("!script_Pointer");
    c.scriptId = in.Number("!script_ID");
    c.fontColor = in.Number("!font_Color");
    c.fontSize = in.Number("!font_FontSize");
    c.rubySize = in.Number("!font_RubySize");
    c.panelMode = in.Number("!panel_Mode");
    c.panelFilename = in.Text("!panel_Filename");
    c.stageFGFilename = in.Text("!stage_FGFilename");
    c.stageBGFilename = in.Text("!stage_BGFilename");
    c.stageBGX = in.Number("!stage_BGX");
    c.stageBGY = in.Number("!stage_BGY");
    c.stageFGX = in.Number("!stage_FGX");
    c.stageFGY = in.Number("!stage_FGY");
    c.standFilenames.clear();
    c.standPositions.clear();
    c.standOffsets.clear();
    // Only the first kContextStandLimit numbers are probed and empty names are skipped, so stands
    // come back packed. Stored stands 0 and 2 return as entries 0 and 1, each with its position
    // and offset alongside.
    for (int i = 0; i < kContextStandLimit; ++i) {
        const std::string n = std::to_string(i);
        std::string name = in.Text("!stage_StandFilename" + n);
        if (name.empty()) continue;
        c.standFilenames.push_back(std::move(name));
        c.standPositions.push_back(in.Number("!stage_StandPos" + n));
        c.standOffsets.push_back(in.Number("!stage_StandOffs" + n));
    }
    c.frameFilename = in.Text("!frameFilename");
    c.frameParam = in.Number("!frameParam");
    c.overlayFGFilename = in.Text("!overlay_FGFilename");
    c.overlayBGFilename = in.Text("!overlay_BGFilename");
    c.overlaySTFilename = in.Text("!overlay_STFilename");
    c.screenFGFilename = in.Text("!screen_FGFilename");
    c.screenBGFilename = in.Text("!screen_BGFilename");
    c.screenSTFilename = in.Text("!screen_STFilename");
    c.bgH = in.Number("!bgH");
    c.bgS = in.Number("!bgS");
    c.bgV = in.Number("!bgV");
    c.stH = in.Number("!stH");
    c.stS = in.Number("!stS");
    c.stV = in.Number("!stV");
    c.bgmFilename = in.Text("!bgm_Filename");
    c.bgmVolume = in.Number("!bgm_Volume");
    c.se1Filename = in.Text("!se1_Filename");
    c.se2Filename = in.Text("!se2_Filename");
    c.effMethod = in.Text("!eff_Method");
    c.effFilename = in.Text("!eff_Filename");
    c.effCount = in.Number("!eff_Count");
    c.effSpeed = in.Number("!eff_Speed");
    c.effParam = in.Number("!eff_Param");
    c.trMethod = in.Number("!tr_Method");
    c.trRuleFilename = in.Text("!tr_RuleFilename");
    c.trParam = in.Number("!tr_Param");
    c.angBG = in.Angle("!angBG");
    c.rotBGDest = in.Point("!rotBG_dest");
    c.rotBGSource = in.Point("!rotBG_source");
    c.angFG = in.Angle("!angFG");
    c.rotFGDest = in.Point("!rotFG_dest");
    c.rotFGSource = in.Point("!rotFG_source");
    // Stops at the first number the store lacks, which matches the gap-free numbering that
    // StoreContextVariables writes.
    for (i32 n = 0;; ++n) {
        const std::string name = "!chL_" + std::to_string(n);
        if (!in.Has(name)) break;
        const std::string line = in.Text(name);
        std::string_view key, value;
        // A value without a TAB is skipped, but the scan goes on to the next number.
        if (!SplitAtTab(line, key, value)) continue;
        c.charLayerLines[ReadContextNumber(key)] = value;
    }
}

}  // namespace vosk
