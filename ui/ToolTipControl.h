#pragma once
// Text tips attached to rectangles of the game picture under numeric tool ids, with texts given
// directly or taken from the string table. Once created, the control shows the tip of the tool
// under the pointer after the pointer has rested on it for a moment, in a tip window of the game
// picture, and hides it when the pointer leaves the tool. The screen that attaches tips tells
// the control where the pointer is and lets it step once a frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class CLayerManager;
class ToolTipWindow;

class ToolTipControl {
  public:
    static constexpr i32 kMaxTipWidth = 1000;
    // Ticks of 10 ms the pointer rests on a tool before its tip shows.
    static constexpr u32 kShowDelayTicks = 50;
    // Texts from the string table are cut as the table's loader cuts them: 255 bytes.
    static constexpr size_t kMaxTextLength = 255;

    struct Tool {
        std::string text;
        Rect area;
    };
    // The width in pixels of a piece of text as the tip would draw it.
    using TextMeasure = std::function<i32(const std::string&)>;

    ToolTipControl();
    // Destroys the tip window.
    ~ToolTipControl();
    ToolTipControl(const ToolTipControl&) = delete;
    ToolTipControl& operator=(const ToolTipControl&) = delete;

    // No tools yet, and a tip window on the layer manager's layers (null: tips are kept but
    // never shown).
    void Create(CLayerManager* layers);
    // Every tool goes, and the tip window with them.
    void Destroy();
    bool IsCreated() const { return window_ != nullptr; }

    // The pointer is at (x, y) at `now` (ticks of 10 ms): leaving a tool hides its tip; the tip
    // of the tool it rests on is due kShowDelayTicks later.
    void OnPointer(i32 x, i32 y, u32 now);
    // Shows the due tip once its time has come.
    void Update(u32 now);
    // Hides the tip until the pointer comes to another tool.
    void HideTip();
    bool IsTipShown() const;
    const ToolTipWindow* Window() const { return window_.get(); }

    // The width tips are wrapped at (kMaxTipWidth from Create on; the screen's width at most).
    void SetMaxTipWidth(i32 width) { maxTipWidth_ = width; }
    i32 MaxTipWidth() const { return maxTipWidth_; }

    // No rectangle gives false. A known id is replaced whole (text and rectangle).
    bool SetTool(u32 id, const std::string& text, const Rect* area);
    // False for an id that is not known.
    bool UpdateText(u32 id, const std::string& text);
    bool DeleteTool(u32 id);
    void DeleteAll();

    // The string table's text of `stringId`; empty when there is none.
    static std::string LoadText(u32 stringId);
    // The same with the text of `stringId`: false, and nothing changed, when the string table has
    // no such text.
    bool SetToolById(u32 id, u32 stringId, const Rect* area);
    bool AddToolById(u32 id, u32 stringId);

    // The tool whose rectangle holds the point (the one of the lowest id when several do); null
    // when none does.
    const Tool* ToolAt(i32 x, i32 y) const;
    const Tool* Find(u32 id) const;
    size_t Count() const { return tools_.size(); }

    // The tip's lines: broken at blanks so that each is at most kMaxTipWidth wide, a word wider
    // than that alone on its line; line breaks in the text are kept.
    static std::vector<std::string> WrapText(const std::string& text, const TextMeasure& measure,
                                             i32 maxWidth = kMaxTipWidth);

  private:
    // The id of the tool whose rectangle holds the point, if any.
    bool IdAt(i32 x, i32 y, u32* id) const;

    std::map<u32, Tool> tools_;
    std::unique_ptr<ToolTipWindow> window_;
    // The tool under the pointer, since when, and where the pointer is.
    bool overTool_ = false;
    u32 toolId_ = 0;
    u32 since_ = 0;
    i32 pointerX_ = 0;
    i32 pointerY_ = 0;
    // Its tip was shown (or hidden by HideTip) and does not come again until the pointer moves
    // to another tool.
    bool done_ = false;
    i32 maxTipWidth_ = kMaxTipWidth;
};

}  // namespace vosk
