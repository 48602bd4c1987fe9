#pragma once
// The numbering, naming and listing of the save/load panel's slots: ten pages of ten slots, the
// slot files beside each other in the save folder, and what a slot shows (thumbnail state, date,
// comment). Kept apart from the panel's drawing so the rules can be checked on their own.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "core/Types.h"

namespace vosk {

class Variable;

inline constexpr int kSavePages = 10;
inline constexpr int kSlotsPerPage = 10;
// The comment field holds 36 bytes of cp932 text.
inline constexpr size_t kSaveCommentBytes = 36;
// What the comment dialog reads of the field when the player confirms.
inline constexpr size_t kSaveCommentReadBytes = 100;
// What a slot keeps of a comment: more than its two lines show, so that a comment made longer by
// hand ends in an ellipsis there.
inline constexpr size_t kListedCommentBytes = 4 * kSaveCommentBytes;

enum class SaveMode { Save, Load };
enum class SlotMove { Left, Right, Up, Down };

inline int SaveSlotNumber(int page, int slot) {
    return page * kSlotsPerPage + slot;
}

// "vosk%04d", or "voskOL%04d" for the added edition's saves; empty outside 0..9999.
std::string SaveSlotBaseName(int number, bool appendEdition);
// Whether the added edition is playing: the game variable "AppendPlaying" reads non-zero. Every
// save name (panel, quick and automatic saves) follows this one reading, so a script that sets
// the variable to 0 finds its saves where the panel shows them.
[[nodiscard]] bool ReadsAppendPlaying(const Variable& gameStore);

// What the player is told when a save cannot be written or a saved game cannot be loaded.
std::string SaveFailedText(const std::string& savePath);
std::string LoadFailedText(const std::string& savePath, const std::string& reason);

// Save mode never reaches page 0 (the automatic and quick saves live there).
int FirstSavePage(SaveMode mode);
// The page save mode opens on from the stored last page: below 1 becomes 1, above 9 becomes 9.
int ClampLastSavePage(int stored);
// The page holding the newest save: the later of the page-0 winner and the pages 1-9 winner,
// the latter on a tie; page 0 when there is no save.
struct NewestSave {
    int number = -1;
    std::time_t time = 0;
};
int PageOfNewestSave(const NewestSave& onPage0, const NewestSave& onOtherPages);
// Previous page as the button and Page Up go; the page itself when it cannot move.
int PreviousPage(int page, SaveMode mode);
int NextPage(int page);

// Slots stand in two columns of five (0-4 left, 5-9 right); reading order goes across the rows.
// `selected` -1 means no selection.
int MoveSelection(int selected, SlotMove move);

// "YYYY/MM/DD hh:mm".
std::string SaveDateText(u32 year, u32 month, u32 day, u32 hour, u32 minute);

// The comment as it is stored: the first `readLimit` bytes of what was typed, a cp932 double-byte
// character (lead byte 0x81-0x9F or 0xE0-0xFC) copied whole or not at all, "\" and "#" made
// full-width (they mean something to the script's text), other control bytes dropped. Widening
// may make the comment longer than the field: it is not cut again.
std::string FilterSaveComment(std::string_view raw, size_t readLimit = kSaveCommentReadBytes);

// What one slot shows and whether saving over it must ask first. A save that cannot load (its
// header or its body cut short or damaged, or another edition's save tag) shows no date and no
// comment and is never the newest, but choosing it still tells the player why it fails. The
// thumbnail is no part of it: a save is whole without its picture, which a write cut short may
// have left out.
struct SaveSlotInfo {
    bool saveExists = false;  // the ".sav" file is there, whatever its state
    bool used = false;        // and it reads whole, header and body, as a load reads it
    std::optional<std::time_t> written;
    std::string dateText;  // the local time it was written, as the panel prints it
    std::string comment;   // its first bytes when made longer by hand than a slot shows
};
SaveSlotInfo ProbeSaveSlot(const std::string& savePath);
// When the save file was last written, whatever its state; nothing when it cannot be opened.
// Cheap: the file's times alone.
std::optional<std::time_t> SaveFileWrittenAt(const std::string& savePath);
// Asked whenever the save file exists, even when its thumbnail is missing or its header broken:
// overwriting without asking would silently throw that file away.
[[nodiscard]] inline bool SaveNeedsOverwriteQuestion(const SaveSlotInfo& slot) {
    return slot.saveExists;
}

}  // namespace vosk
