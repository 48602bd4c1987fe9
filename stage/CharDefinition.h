#pragma once
// Character definition files: beside a picture "name.png" lies "name.ani", holding the picture's
// part images (eyes, mouths, other animated pieces) with their placement, and the frame lists of
// its general parts. Loading one creates or extends one animator per part name in a stage
// record's three maps. The file's layout is in DefinitionEntries.h.
#include <string>
#include <vector>

#include "core/FileReader.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "stage/UniAnimater.h"

namespace vosk {

class ImageSurface;
class StageRecord;

struct CharDefinitionRequest {
    std::string pictureName;         // may carry a filter prefix, which every part then takes
    i32 slot = 0;                    // picture archive slot, 0 to 9
    ImageSurface* target = nullptr;  // the picture the parts belong to (mirrored placement)
    Point position;                  // the target's position, handed to every animator
    ImageSurface* invertedTone = nullptr;
    ImageSurface* tone = nullptr;
    i32 hue = 0;
    i32 saturation = 0;
    i32 brightness = 0;
    i32 partPriority = 0;
    bool dollar = false;
    bool visible = true;
    std::string* output = nullptr;  // receives the last animator name
    bool composited = false;
    u32 serial = 0;  // the character layer the parts follow; 0 for none
};

// The definition file of a picture: the filter prefix taken off first, then the bare name up to
// its first "." followed by "ani" ("[gamma=1.5]x.png" gives "x.ani"). Empty when the bare name
// has no ".". `prefix` (may be null) receives the filter prefix.
std::string DefinitionFileName(const std::string& pictureName, std::string* prefix);

// The animator name of a part: "$" in front with the dollar flag, "~" in front for a serial
// with the composited flag clear, "<%08X>" with the serial behind.
std::string AnimaterName(const std::string& part, bool dollar, bool composited, u32 serial);

// Items of a frame list "a:10;b(1,2):5;*:0;@;~" in order.
std::vector<UniFrameItem> ParseFrameList(const std::string& text);

// Loads the definition of the request's picture from its archive slot. A missing file is not
// an error (true, nothing added); a bad one stops the load with false and a log line, keeping
// what earlier entries added.
[[nodiscard]] bool LoadCharDefinition(StageRecord& stage, const CharDefinitionRequest& request);
// The same from an entry the reader has open (`fileName` for the log and the part names).
[[nodiscard]] bool ReadCharDefinition(StageRecord& stage, FileReader& reader,
                                      const std::string& fileName, const std::string& prefix,
                                      const CharDefinitionRequest& request);

}  // namespace vosk
