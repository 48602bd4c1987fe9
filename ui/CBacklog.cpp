/*
 * Keeps the backlog entries in order, each owned by the vector, with current_ pointing at the
 * entry that may still take more lines of the same message. Add and AddEntry both go through
 * EntryFor and AddTexts, so live recording and loading a save build entries the same way, and
 * TrimToLimit runs after each new entry. The scroll bar maps entry indices to a knob position on
 * the gauge's track, and pointer heights back to indices. Save writes the entries between the
 * markers, each closed by an end line. Load reads them back through BacklogEntryReader, sharing
 * one copy of the block.
 */
#include "ui/CBacklog.h"

#include <algorithm>
#include <utility>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "storystate/BacklogEntryReader.h"

namespace vosk {
namespace {

// The knob's top moves 0 to 124 pixels below the track top; 138 is the span an index is scaled
// over before the 7-pixel lift.
constexpr i32 kKnobTravel = 124;
constexpr i32 kTrackSpan = 138;

// Without a layer, positions are taken against the screen origin.
Point LayerOrigin(const LayerEntry* layer) {
    return layer ? layer->position : Point{};
}

}  // namespace

void CBacklog::Clear() {
    entries_.clear();
    // current_ must not outlive its entry, so it is cleared together with the vector.
    current_ = nullptr;
}

bool CBacklog::Add(const std::string& voice, const std::string& name, const std::string& text,
                   i32 id, i32 lineValue, const ScriptEngineContext* snapshot) {
    CLog& entry = EntryFor(id);
    entry.SetContext(snapshot);
    AddTexts(entry, voice, name, text, lineValue);
    return true;
}

CLog& CBacklog::EntryFor(i32 id) {
    CLog* entry = current_;
    if (!entry || entry->GetId() != id || !entry->IsMultiLine()) {
        entries_.push_back(std::make_unique<CLog>());
        entry = entries_.back().get();
        // Trimming after the push keeps the new entry, since the newest always stays; current_ is
        // set only afterwards, because trimming may clear it.
        TrimToLimit();
        current_ = entry;
        entry->SetId(id);
    }
    return *entry;
}

// After the snapshot: a new entry made for a page-mode message is multi-line at once.
void CBacklog::AddTexts(CLog& entry, const std::string& voice, const std::string& name,
                        const std::string& text, i32 lineValue) {
    entry.SetText1(voice);
    entry.SetText2(name);
    entry.SetText3(text);
    entry.AddLineValue(lineValue);
}

bool CBacklog::ReadEntry(const ContextRecordMap& lines) {
    BacklogEntryReader entry;
    // Every key and value pair goes to the reader; ReadEntry has no source text to share, so the
    // record is always copied.
    for (const auto& [key, value] : lines) entry.TakePair(key, value);
    return AddEntry(entry, nullptr);
}

bool CBacklog::AddEntry(BacklogEntryReader& entry, const std::shared_ptr<const std::string>& text) {
    entry.Finish();
    const i32 count = entry.GetCount();
    // A count of zero or below is read as one entry with plain texts; a positive count the reader
    // finds impossible rejects the entry before anything is added.
    if (count >= 1 && !entry.IsCountPossible()) return false;
    // The lines of the entry share one record text: the read text itself, or a copy of the
    // record gathered from its pieces.
    const std::shared_ptr<const std::string> recordText =
        entry.IsRecordInText() && text ? text
                                       : std::make_shared<const std::string>(entry.GetRecord());
    // The view points into whichever string recordText holds, so it stays valid while any log
    // keeps that pointer.
    const std::string_view record =
        entry.IsRecordInText() && text ? entry.GetRecord() : std::string_view(*recordText);
    // Each line is recorded as Add records it, with the same snapshot record.
    const i32 lines = std::max(count, 1);
    for (i32 i = 0; i < lines; ++i) {
        CLog& log = EntryFor(entry.GetId());
        log.SetContextRecord(recordText, record, entry.GetPanelMode());
        if (count < 1)
            AddTexts(log, entry.GetText(0), entry.GetText(1), entry.GetText(2), 0);
        else
            AddTexts(log, entry.GetLineText(i, 0), entry.GetLineText(i, 1), entry.GetLineText(i, 2),
                     entry.GetLineValue(i));
    }
    return true;
}

bool CBacklog::DropLast() {
    if (entries_.empty()) return false;
    entries_.pop_back();
    // Clearing current_ stops the next Add from appending to an entry that may be the one just
    // dropped.
    current_ = nullptr;
    return true;
}

CLog* CBacklog::GetEntry(i32 index) {
    // The non-const form reuses the const lookup and casts its answer back.
    return const_cast<CLog*>(std::as_const(*this).GetEntry(index));
}

const CLog* CBacklog::GetEntry(i32 index) const {
    // -1 and every other negative number give the newest entry, or null when there are none.
    if (index < 0) return entries_.empty() ? nullptr : entries_.back().get();
    if (index >= GetCount()) return nullptr;
    return entries_[static_cast<size_t>(index)].get();
}

void CBacklog::SetLimit(i32 limit) {
    limit_ = limit;
    TrimToLimit();
}

void CBacklog::TrimToLimit() {
    // Nothing happens without a limit or when the count is within it.
    if (limit_ < 0 || entries_.empty() || limit_ >= GetCount()) return;
    // The newest entry always stays, and with it the current one when that is the newest.
    const size_t keep = static_cast<size_t>(std::max(limit_, 1));
    // Example: limit 3 with 5 entries drops the first 2; limit 0 is treated as 1 and keeps only
    // the newest.
    const size_t drop = entries_.size() - keep;
    for (size_t i = 0; i < drop; ++i)
        if (entries_[i].get() == current_) current_ = nullptr;
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
}

void CBacklog::TakeEntries(CBacklog& other) {
    // The CLog objects stay where they are, so other.current_ still points into the moved entries.
    entries_ = std::move(other.entries_);
    current_ = other.current_;
    other.entries_.clear();
    other.current_ = nullptr;
}

void CBacklog::SetScrollKnob(LayerEntry* layer, i32 index) {
    if (!layer || GetCount() < 1) return;
    ImageSurface* target = layer->GetDrawSurface();
    // A picture smaller than the track is left alone, so neither gauge nor knob draws past its
    // edge.
    if (!target || !target->IsReady() || target->GetWidth() < kTrack.right ||
        target->GetHeight() < kTrack.bottom)
        return;
    // Redrawing the gauge first erases the knob drawn for the previous index.
    if (gauge_) Blit(target, gauge_, nullptr, 0, 0);
    if (CLayerManager* manager = layer->Manager()) manager->InvalidateLayer(layer, &kTrack);
    const u32 at = static_cast<u32>(std::max(index, 0));
    // Example with 20 entries: index 10 gives 10 * 138 / 20 - 7 = 62, so top 65; index 0 gives -7,
    // clamped to 0, so top 3; index 19 gives 124, so top 127. A negative index counts as 0.
    const i64 raw = i64{at * static_cast<u32>(kTrackSpan) / static_cast<u32>(GetCount())} - 7;
    const i32 top = static_cast<i32>(std::clamp<i64>(raw, 0, kKnobTravel)) + kTrack.top;
    const i32 width = knob_ ? knob_->GetWidth() : 0;
    const i32 height = knob_ ? knob_->GetHeight() : 0;
    // knobRect_ is stored even without a knob, at zero size, because HitTestScrollBar reads it.
    knobRect_ = Rect{kTrack.left, top, kTrack.left + width, top + height};
    const Point point{knobRect_.left, knobRect_.top};
    if (knob_ && knob_->IsReady()) AlphaBlitIfAny(target, knob_, &point);
}

i32 CBacklog::HitTestScrollBar(const LayerEntry* layer, i32 x, i32 y) const {
    // Track and knob are shifted by the layer's screen position so they can be compared with
    // screen points.
    const Point o = LayerOrigin(layer);
    if (x < kTrack.left + o.x || x >= kTrack.right + o.x || y < kTrack.top + o.y ||
        y >= kTrack.bottom + o.y)
        return kHitNone;
    const Rect k{knobRect_.left + o.x, knobRect_.top + o.y, knobRect_.right + o.x,
                 knobRect_.bottom + o.y};
    // Inside the knob's columns the answer is above, knob or below; beside a knob narrower than
    // the track, points level with the knob are none.
    if (x >= k.left && x < k.right) {
        if (y < k.top) return kHitAbove;
        return y < k.bottom ? kHitKnob : kHitBelow;
    }
    if (y < k.top) return kHitAbove;
    return y >= k.bottom ? kHitBelow : kHitNone;
}

i32 CBacklog::IndexFromScrollY(const LayerEntry* layer, i32 y) const {
    // y is measured 7 pixels below the layer's top and clamped to 0..127. With 10 entries, 62
    // gives 10 * 62 / 124 = 5, and 127 gives 10, which equals the count.
    const i64 t = std::clamp<i64>(i64{y} - LayerOrigin(layer).y - 7, 0, 127);
    return static_cast<i32>(i64{GetCount()} * t / kKnobTravel);
}

bool CBacklog::Save(VariableLineWriter& stream, i32 newest) const {
    if (!stream.WriteLine(kBeginMarker)) return false;
    // newest 0 writes only the two markers; a newest above the count writes every entry.
    const i32 first = newest < 0 ? 0 : std::max(GetCount() - newest, 0);
    std::vector<std::string> lines;
    for (i32 i = first; i < GetCount(); ++i) {
        lines.clear();
        // Each entry's lines are gathered first and then closed by the end line.
        entries_[static_cast<size_t>(i)]->WriteLines(lines);
        lines.push_back(kEntryEnd);
        for (const std::string& line : lines)
            if (!stream.WriteLine(line)) return false;
    }
    return stream.WriteLine(kEndMarker);
}

bool CBacklog::Load(VariableLineReader& stream) {
    Clear();
    std::string_view line;
    // Clear runs before the check, so a stream without the begin marker leaves the backlog empty.
    if (!stream.NextLine(line) || line != kBeginMarker) return false;
    // The whole block at once: its entries are then found by their end lines, not line by line.
    std::string_view view;
    const bool whole = stream.NextBlock(kEndMarker, view);
    // The entries' records stay in one copy of the block until they are read.
    const auto block = std::make_shared<const std::string>(view);
    std::string_view rest = *block;
    BacklogEntryReader entry;
    // TakeEntry returns how much of rest it consumed, or npos when no complete entry remains. Each
    // read entry is added with the block, so its record can stay a view into it.
    for (size_t read = 0; (read = entry.TakeEntry(rest, kEntryEnd)) != std::string_view::npos;
         rest.remove_prefix(read))
        if (!AddEntry(entry, block)) return false;
    // A block without its end marker keeps the entries read above, but its last entry is not
    // dropped.
    if (!whole) return false;
    DropLast();
    // The newest remaining entry becomes current, so a following Add with its id may continue it
    // when it is multi-line.
    current_ = GetLast();
    return true;
}

}  // namespace vosk
