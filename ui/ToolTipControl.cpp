/*
 * Tools live in a map keyed by id. OnPointer notes which tool the pointer is over and restarts the
 * wait only when that tool changes. Update shows that tool's tip once the wait has passed, and
 * done_ stops it from showing again until the pointer reaches another tool. WrapText splits the
 * text into paragraphs at line breaks, then into words, for the tip window.
 */
#include "ui/ToolTipControl.h"

#include <sstream>

#include "core/StringTable.h"
#include "ui/ToolTipWindow.h"

namespace vosk {
namespace {

// Half-open: a rectangle {0, 0, 10, 10} holds x and y from 0 to 9, so tools that touch edge to
// edge never both hold a point.
bool Holds(const Rect& r, i32 x, i32 y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// One paragraph (no line breaks) into lines of whole words.
void WrapParagraph(const std::string& paragraph, const ToolTipControl::TextMeasure& measure,
                   i32 maxWidth, std::vector<std::string>& lines) {
    std::istringstream words(paragraph);
    std::string word;
    std::string line;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken, whatever its width, so a word wider than
        // maxWidth stands alone. With maxWidth 100 and "aa bb" measuring 90, "cc" is added only if
        // "aa bb cc" measures at most 100; otherwise "aa bb" is pushed and "cc" starts the next
        // line.
        if (line.empty() || measure(longer) <= maxWidth) {
            line = longer;
            continue;
        }
        lines.push_back(line);
        line = word;
    }
    // Pushed even when empty, so an empty paragraph becomes an empty line and blank lines in the
    // text are kept.
    lines.push_back(line);
}

}  // namespace

ToolTipControl::ToolTipControl() = default;

ToolTipControl::~ToolTipControl() {
    Destroy();
}

void ToolTipControl::Create(CLayerManager* layers) {
    // A second Create drops the earlier tools and window.
    Destroy();
    window_ = std::make_unique<ToolTipWindow>(layers);
    maxTipWidth_ = kMaxTipWidth;
}

void ToolTipControl::Destroy() {
    DeleteAll();
    window_.reset();
}

bool ToolTipControl::IdAt(i32 x, i32 y, u32* id) const {
    // The map runs in ascending id order, so where rectangles overlap the lowest id wins.
    for (const auto& [toolId, tool] : tools_) {
        if (!Holds(tool.area, x, y)) continue;
        *id = toolId;
        return true;
    }
    return false;
}

void ToolTipControl::OnPointer(i32 x, i32 y, u32 now) {
    pointerX_ = x;
    pointerY_ = y;
    u32 id = 0;
    const bool over = IdAt(x, y, &id);
    // Moving inside the same tool, or over no tool, leaves the wait running. The position is
    // already stored, so the tip appears at the latest pointer position.
    if (over == overTool_ && (!over || id == toolId_)) return;
    if (window_) window_->Hide();
    overTool_ = over;
    toolId_ = id;
    since_ = now;
    done_ = false;
}

void ToolTipControl::Update(u32 now) {
    // A clock that went back (a counter reset) starts the wait again.
    if (now < since_) since_ = now;
    // After the clamp above, the unsigned difference cannot wrap. With since_ 100, the tip waits
    // at now 149 and shows at 150.
    if (!window_ || !overTool_ || done_ || now - since_ < kShowDelayTicks) return;
    done_ = true;
    if (const Tool* tool = Find(toolId_))
        window_->Show(tool->text, pointerX_, pointerY_, maxTipWidth_);
}

void ToolTipControl::HideTip() {
    done_ = true;
    if (window_) window_->Hide();
}

bool ToolTipControl::IsTipShown() const {
    return window_ && window_->IsShown();
}

bool ToolTipControl::SetTool(u32 id, const std::string& text, const Rect* area) {
    if (!area) return false;
    tools_[id] = Tool{text, *area};
    return true;
}

bool ToolTipControl::UpdateText(u32 id, const std::string& text) {
    const auto found = tools_.find(id);
    if (found == tools_.end()) return false;
    found->second.text = text;
    return true;
}

bool ToolTipControl::DeleteTool(u32 id) {
    // Clearing overTool_ stops Update from showing the deleted tool's tip. The next OnPointer over
    // any tool then counts as a change.
    if (overTool_ && id == toolId_) {
        overTool_ = false;
        if (window_) window_->Hide();
    }
    return tools_.erase(id) > 0;
}

void ToolTipControl::DeleteAll() {
    tools_.clear();
    overTool_ = false;
    if (window_) window_->Hide();
}

std::string ToolTipControl::LoadText(u32 stringId) {
    std::string text = LoadStringText(stringId);
    // A 300-byte text keeps its first 255 bytes.
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

bool ToolTipControl::SetToolById(u32 id, u32 stringId, const Rect* area) {
    std::string text;
    // The tool is left as it was when the string table has no such text.
    if (!LoadStringText(stringId, text)) return false;
    return SetTool(id, text, area);
}

bool ToolTipControl::AddToolById(u32 id, u32 stringId) {
    std::string text;
    if (!LoadStringText(stringId, text)) return false;
    // Only the text of an existing tool changes; an unknown id gives false and adds nothing.
    return UpdateText(id, text);
}

const ToolTipControl::Tool* ToolTipControl::ToolAt(i32 x, i32 y) const {
    u32 id = 0;
    return IdAt(x, y, &id) ? Find(id) : nullptr;
}

const ToolTipControl::Tool* ToolTipControl::Find(u32 id) const {
    const auto found = tools_.find(id);
    return found == tools_.end() ? nullptr : &found->second;
}

std::vector<std::string> ToolTipControl::WrapText(const std::string& text,
                                                  const TextMeasure& measure, i32 maxWidth) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) WrapParagraph(paragraph, measure, maxWidth, lines);
    return lines;
}

}  // namespace vosk
