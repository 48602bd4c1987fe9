#pragma once
// One command cut out of a message text, acting on a character layer once the text has reached
// it plus a delay: "vis,delay,id,flag" shows or hides the layer, "pos,delay,id,x,y" puts it at a
// point, "trans,delay,id,ticks,opacity" fades it, "load,delay,id,picture[,ticks[,opacity]]"
// replaces its picture with a cross-fade. Delays and durations are 10 ms ticks of the effect
// clock. "vis", "pos" and "trans" follow the layer that had the id when the text was read, even
// when another one takes the id later.
//
// A text that does not parse gives a command of kind None that is finished from the start.
#include <atomic>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class MsgSubCmdHost;
class MsgSubCmdLayers;

class MsgSubCmd {
  public:
    enum Kind : i32 { kNone = 0, kVis = 1, kPos = 2, kTrans = 3, kLoad = 6 };

    // Reads the text at once; `ticks` is the clock the delay counts on (kept, not owned).
    MsgSubCmd(MsgSubCmdHost* host, const std::atomic<u32>& ticks, const std::string& text);
    virtual ~MsgSubCmd() = default;
    MsgSubCmd(const MsgSubCmd&) = delete;
    MsgSubCmd& operator=(const MsgSubCmd&) = delete;

    // True for a known word with enough arguments.
    [[nodiscard]] bool Parse(const std::string& text);
    // One step; true once the command has finished. With `force` it acts at once, whatever its
    // delay, and completes its fade.
    bool Execute(bool force);

    Kind GetKind() const { return kind_; }
    bool IsStarted() const { return started_; }
    bool IsFinished() const { return finished_; }
    // The clock value at which the command acts; may lie before the clock's zero.
    i64 GetStartTime() const { return startTime_; }
    i32 GetLayerId() const { return layerId_; }
    i32 GetLayerSerial() const { return layerSerial_; }
    i32 GetX() const { return x_; }
    i32 GetY() const { return y_; }
    i32 GetTime() const { return time_; }
    i32 GetOpacity() const { return opacity_; }
    bool GetVisible() const { return visible_; }
    const std::string& GetPicture() const { return picture_; }
    // Whether the command changed a character layer.
    bool HasActed() const { return acted_; }

  private:
    [[nodiscard]] bool ParseArguments(const std::vector<std::string>& tokens);
    bool Finish();
    bool ExecuteTrans(MsgSubCmdLayers& layers, bool force);
    bool ExecuteLoad(MsgSubCmdLayers& layers, bool force);
    [[nodiscard]] bool StartLoad(MsgSubCmdLayers& layers, i32 oldSerial);
    bool EndLoad(MsgSubCmdLayers& layers, i32 oldSerial, i32 newSerial);

    MsgSubCmdHost* host_;
    const std::atomic<u32>& ticks_;
    Kind kind_ = kNone;
    bool started_ = false;
    bool finished_ = false;
    i64 startTime_ = 0;
    i32 layerId_ = 0;
    i32 layerSerial_ = 0;
    i32 x_ = 0;
    i32 y_ = 0;
    i32 time_ = 0;
    i32 opacity_ = -1;
    bool visible_ = false;
    std::string picture_;
    i32 oldAlpha_ = 0;
    bool acted_ = false;
};

}  // namespace vosk
