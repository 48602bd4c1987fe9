#pragma once
// What the player sees and hears at one moment of the story, by name and number only: the
// running script and position, the panel style, the stage pictures and positions, overlay,
// screen and frame pictures, colour filters, music and looping sounds, the screen effect, the
// transition, both rotations and the state line of every character layer. Saved games keep one
// as "!" variables, backlog entries as a record of tagged lines; applying one means asking the
// engine to load and start those things again.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Types.h"

namespace vosk {

struct ContextPoint {
    i32 x = 0;
    i32 y = 0;
    bool operator==(const ContextPoint&) const = default;
};

// A record's tags and values: each line split at its first TAB. Only looked up by tag, never
// walked in order: hashed, since a loaded backlog reads hundreds of records.
using ContextRecordMap = std::unordered_map<std::string, std::string>;

class ScriptEngineContext {
  public:
    ScriptEngineContext() = default;
    virtual ~ScriptEngineContext() = default;
    ScriptEngineContext(const ScriptEngineContext&) = default;
    ScriptEngineContext& operator=(const ScriptEngineContext&) = default;

    std::unique_ptr<ScriptEngineContext> Clone() const {
        return std::make_unique<ScriptEngineContext>(*this);
    }

    void SetStage(const std::string& fgName, const std::string& bgName, i32 bgX, i32 bgY, i32 fgX,
                  i32 fgY, const std::vector<std::string>& standNames,
                  const std::vector<i32>& standPos, const std::vector<i32>& standOffs);
    // A null point stores (0, 0).
    void SetRotationBG(const ContextPoint* dest, const ContextPoint* source, double angle);
    void SetRotationFG(const ContextPoint* dest, const ContextPoint* source, double angle);

    // The music and both looping effects are the same (the volume is not compared).
    bool SoundsEqual(const ScriptEngineContext& other) const;
    bool PanelEqual(const ScriptEngineContext& other) const;

    // Appends the record's lines ("tag TAB value", no line ends) to `lines`.
    void WriteRecord(std::vector<std::string>& lines) const;
    // Fills this (freshly made) context from a record. Never fails: absent or malformed values
    // read as empty text, 0 or 0.0.
    void ReadRecord(const ContextRecordMap& record);

    bool operator==(const ScriptEngineContext&) const = default;

    std::string scriptFilename;
    i32 scriptPointer = -1;
    i32 scriptId = -1;
    i32 fontColor = 16777215;
    i32 fontSize = 22;
    i32 rubySize = 10;
    i32 panelMode = 0;
    std::string panelFilename;
    std::string stageFGFilename;
    std::string stageBGFilename;
    i32 stageBGX = 0;
    i32 stageBGY = 0;
    i32 stageFGX = 0;
    i32 stageFGY = 0;
    std::vector<std::string> standFilenames;
    std::vector<i32> standPositions;
    std::vector<i32> standOffsets;
    std::string frameFilename;
    i32 frameParam = -1;
    std::string overlayFGFilename;
    std::string overlayBGFilename;
    std::string overlaySTFilename;
    std::string screenFGFilename;
    std::string screenBGFilename;
    std::string screenSTFilename;
    i32 bgH = 0;
    i32 bgS = 0;
    i32 bgV = 0;
    i32 stH = 0;
    i32 stS = 0;
    i32 stV = 0;
    std::string bgmFilename;
    i32 bgmVolume = 100;
    std::string se1Filename;
    std::string se2Filename;
    std::string effMethod;
    std::string effFilename;
    i32 effCount = -1;
    i32 effSpeed = -1;
    i32 effParam = -1;
    i32 trMethod = 0;
    std::string trRuleFilename;
    i32 trParam = 0;
    double angBG = 0.0;
    ContextPoint rotBGDest;
    ContextPoint rotBGSource;
    double angFG = 0.0;
    ContextPoint rotFGDest;
    ContextPoint rotFGSource;
    std::map<i32, std::string> charLayerLines;
};

// A number of a record or of a "!chL_" key: 0 when empty, when it begins with "@" or when "%d"
// reads nothing; else the number "%d" reads at its start.
i32 ReadContextNumber(std::string_view text);

}  // namespace vosk
