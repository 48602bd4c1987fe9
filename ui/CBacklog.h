#pragma once
// The backlog: the messages already shown, oldest first, each entry with the engine's snapshot
// of that moment (storystate/CLog.h). The engine records every message it shows, runs the view
// over the entries with the gauge's scroll bar, and writes the entries into saved games as a block
// of "key TAB value" lines between "<<begin backlog>>" and "<<end backlog>>".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "core/Variable.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "storystate/CLog.h"

namespace vosk {

class BacklogEntryReader;
class ScriptEngine;

class CBacklog {
  public:
    static constexpr char kBeginMarker[] = "<<begin backlog>>";
    static constexpr char kEndMarker[] = "<<end backlog>>";
    static constexpr char kEntryEnd[] = "ZZ";
    // The track in the gauge's coordinates (right and bottom exclusive).
    static constexpr Rect kTrack{2, 3, 16, 141};
    // HitTestScrollBar's answers.
    enum Hit : i32 { kHitNone = 0, kHitAbove = 1, kHitKnob = 2, kHitBelow = 3 };

    CBacklog() = default;
    CBacklog(const CBacklog&) = delete;
    CBacklog& operator=(const CBacklog&) = delete;

    void Clear();
    // Records one message: appended as a line to the current entry when that is multi-line and
    // has the same id, else a new entry. Always true.
    bool Add(const std::string& voice, const std::string& name, const std::string& text, i32 id,
             i32 lineValue, const ScriptEngineContext* snapshot);
    // Rebuilds one entry of the saved text form; false when its line count is impossible.
    [[nodiscard]] bool ReadEntry(const ContextRecordMap& lines);
    bool DropLast();
    // A negative index means the newest; null when out of range.
    CLog* GetEntry(i32 index);
    const CLog* GetEntry(i32 index) const;
    CLog* GetLast() { return GetEntry(-1); }
    const CLog* GetLast() const { return GetEntry(-1); }
    i32 GetCount() const { return static_cast<i32>(entries_.size()); }
    void SetParam(ScriptEngine* owner) { owner_ = owner; }
    ScriptEngine* GetParam() const { return owner_; }
    // -1: no limit. Trimming drops the oldest entries.
    void SetLimit(i32 limit);
    void TrimToLimit();
    // Takes over the entries of another backlog (a loaded one), leaving it empty.
    void TakeEntries(CBacklog& other);

    // The scroll bar's gauge and knob pictures, which the engine prepares (not owned; null:
    // none). The layer that shows the gauge is passed to each call.
    void SetGaugePictures(const ImageSurface* gauge, const ImageSurface* knob) {
        gauge_ = gauge;
        knob_ = knob;
    }
    // Draws the gauge with the knob for entry `index` into the layer's picture.
    void SetScrollKnob(LayerEntry* layer, i32 index);
    // Screen point against the gauge layer at `layer`'s position: a Hit.
    i32 HitTestScrollBar(const LayerEntry* layer, i32 x, i32 y) const;
    // The entry index for a pointer height on the track (may reach the count; callers clamp).
    i32 IndexFromScrollY(const LayerEntry* layer, i32 y) const;
    const Rect& KnobRect() const { return knobRect_; }

    // The text block with the newest `newest` entries (negative: all). False when a write fails.
    [[nodiscard]] bool Save(VariableLineWriter& stream, i32 newest) const;
    // Replaces the entries by a saved block. The last saved entry (the message on screen when
    // the game was saved) is dropped: showing that message again records it. False when the
    // block is missing or cut short (the entries read so far stay).
    [[nodiscard]] bool Load(VariableLineReader& stream);

  private:
    // The current entry when it takes the next line of message `id`, else a new one.
    CLog& EntryFor(i32 id);
    static void AddTexts(CLog& entry, const std::string& voice, const std::string& name,
                         const std::string& text, i32 lineValue);
    // Adds an entry read whole (its lines as Add records them); false when its count is damage.
    // `text` is the text the entry was read from, which its record may lie in (or null).
    [[nodiscard]] bool AddEntry(BacklogEntryReader& entry,
                                const std::shared_ptr<const std::string>& text);

    std::vector<std::unique_ptr<CLog>> entries_;
    CLog* current_ = nullptr;
    i32 limit_ = -1;
    Rect knobRect_{-1, -1, -1, -1};
    ScriptEngine* owner_ = nullptr;
    const ImageSurface* gauge_ = nullptr;
    const ImageSurface* knob_ = nullptr;
};

}  // namespace vosk
