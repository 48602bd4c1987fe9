#include "ui/ToolTipControl.h"

#include <sstream>

#include "core/StringTable.h"

namespace vosk {
namespace {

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
        if (line.empty() || measure(longer) <= maxWidth) {
            line = longer;
            continue;
        }
        lines.push_back(line);
        line = word;
    }
    lines.push_back(line);
}

}  // namespace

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
    return tools_.erase(id) > 0;
}

void ToolTipControl::DeleteAll() {
    tools_.clear();
}

std::string ToolTipControl::LoadText(u32 stringId) {
    std::string text = LoadStringText(stringId);
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

bool ToolTipControl::SetToolById(u32 id, u32 stringId, const Rect* area) {
    std::string text;
    if (!LoadStringText(stringId, text)) return false;
    return SetTool(id, text, area);
}

bool ToolTipControl::AddToolById(u32 id, u32 stringId) {
    std::string text;
    if (!LoadStringText(stringId, text)) return false;
    return UpdateText(id, text);
}

const ToolTipControl::Tool* ToolTipControl::ToolAt(i32 x, i32 y) const {
    for (const auto& [id, tool] : tools_) {
        if (Holds(tool.area, x, y)) return &tool;
    }
    return nullptr;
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
