#pragma once
// Text tips attached to rectangles of the game picture under numeric tool ids, with texts given
// directly or taken from the string table. The control keeps the tools and answers which tip the
// pointer is over and how its text breaks into lines no wider than the tip's maximum width; the
// screen that shows tips draws them. No screen attaches tips at present.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class ToolTipControl {
  public:
    static constexpr i32 kMaxTipWidth = 1000;
    // Texts from the string table are cut as the table's loader cuts them: 255 bytes.
    static constexpr size_t kMaxTextLength = 255;

    struct Tool {
        std::string text;
        Rect area;
    };
    // The width in pixels of a piece of text as the tip would draw it.
    using TextMeasure = std::function<i32(const std::string&)>;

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
    std::map<u32, Tool> tools_;
};

}  // namespace vosk
