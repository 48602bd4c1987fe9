/*
 * Names the save files, reads a slot's file state for the panel, filters typed comments, and
 * computes page and selection moves. ProbeSaveSlot first checks that the file opens, then reads
 * its header through ReadLoadableSaveHeader, and only for a loadable save cuts the comment and
 * reads the write time. SaveFileWrittenAt reads the file times alone, for the newest-save search.
 * The page functions all go through FirstSavePage, so save mode never reaches page 0.
 */
#include "ui/SaveSlots.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "core/FileHandle.h"
#include "core/Variable.h"
#include "storystate/SavedGameFile.h"

namespace vosk {
namespace {

constexpr int kLastPage = kSavePages - 1;
// Slots in row-by-row order across the two columns (0-4 on the left, 5-9 on the right), so each
// row gives its left slot and then its right one.
constexpr std::array<int, kSlotsPerPage> kReadingOrder = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};
constexpr int kColumnHeight = 5;

// Lead bytes run on through 0xFC as cp932's do. Stopping at 0xEF would split the characters of
// rows 0xF0-0xFC (the extended ones a comment typed in cp932 can hold): the comment filter would
// copy their lead byte alone and widen a second byte "\" (0x5C) into a character of its own, and
// a comment cut short could end in a lead byte without its second half.
bool IsLeadByte(u8 byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int ReadingIndex(int slot) {
    // For example, slot 6 is at index 3. MoveSelection calls this only with a slot in 0..9.
    return static_cast<int>(std::find(kReadingOrder.begin(), kReadingOrder.end(), slot) -
                            kReadingOrder.begin());
}

bool FileReadable(const std::string& path) {
    // This only opens the file; it says nothing about the file's content.
    return std::ifstream(path, std::ios::binary).good();
}

// When the save was last written, and that time as the panel prints it.
void ReadWriteTime(const std::string& path, SaveSlotInfo& slot) {
    FReader file;
    // On any failure the slot is left as it was: written stays empty and dateText stays empty.
    if (!file.Open(path)) return;
    timespec written{};
    u32 year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (!file.GetFileTimes(nullptr, nullptr, &written) ||
        !file.GetFileTime(&year, &month, &day, nullptr, &hour, &minute, nullptr))
        return;
    // The stored time comes from the file's timespec, and the printed text comes from the separate
    // date fields.
    slot.written = written.tv_sec;
    slot.dateText = SaveDateText(year, month, day, hour, minute);
}

// At most `limit` bytes, never half of a double-byte character.
std::string CutComment(const std::string& comment, size_t limit) {
    // Advances one whole character at a time and stops before a step that would pass the limit or
    // the end of the string. For example, with limit 3, "ab" followed by a two-byte character
    // stops at 2 and gives "ab". A lone lead byte at the very end is also dropped.
    size_t end = 0;
    while (end < comment.size()) {
        const size_t next = end + (IsLeadByte(static_cast<u8>(comment[end])) ? 2 : 1);
        if (next > limit || next > comment.size()) break;
        end = next;
    }
    return comment.substr(0, end);
}

}  // namespace

std::string SaveSlotBaseName(int number, bool appendEdition) {
    // The check keeps %04d to four digits, so the longest name, "voskOL" plus four digits plus the
    // terminator, is 11 bytes and fits in 16.
    if (number < 0 || number > 9999) return {};
    char name[16];
    std::snprintf(name, sizeof name, appendEdition ? "voskOL%04d" : "vosk%04d", number);
    return name;
}

bool ReadsAppendPlaying(const Variable& gameStore) {
    int value = 0;
    // Only a GetInt result of 0 counts as a reading. Any other result leaves the answer false.
    return gameStore.GetInt("AppendPlaying", value) == 0 && value != 0;
}

std::string SaveFailedText(const std::string& savePath) {
    return "The game could not be saved in " + savePath + ".";
}

std::string LoadFailedText(const std::string& savePath, const std::string& reason) {
    // An empty reason gets the generic wording.
    return "The saved game " + savePath + " could not be loaded: " +
           (reason.empty() ? "it is damaged" : reason) + ".";
}

int FirstSavePage(SaveMode mode) {
    return mode == SaveMode::Save ? 1 : 0;
}

int ClampLastSavePage(int stored) {
    return std::clamp(stored, 1, kLastPage);
}

int PageOfNewestSave(const NewestSave& onPage0, const NewestSave& onOtherPages) {
    int number = onPage0.number;
    // The pages 1-9 winner is taken when it exists and there is no page-0 winner or its time is
    // equal or later. For example, page-0 save 3 and save 27 at the same time give 27, which is
    // page 2. With no saves, -1 / 10 truncates to 0.
    if (onOtherPages.number >= 0 && (onPage0.number < 0 || onOtherPages.time >= onPage0.time))
        number = onOtherPages.number;
    return std::clamp(number / kSlotsPerPage, 0, kLastPage);
}

int PreviousPage(int page, SaveMode mode) {
    // Never moves below the mode's first page.
    return page > FirstSavePage(mode) ? page - 1 : page;
}

int NextPage(int page) {
    // Never moves above page 9.
    return page < kLastPage ? page + 1 : page;
}

int MoveSelection(int selected, SlotMove move) {
    const bool none = selected < 0 || selected >= kSlotsPerPage;
    // The first slot of the selected slot's column: 0 for slots 0-4, 5 for slots 5-9. It is used
    // only when a slot is selected.
    const int column = selected / kColumnHeight * kColumnHeight;
    switch (move) {
        case SlotMove::Left:
            if (none) return 9;
            // Steps back in reading order and wraps. For example, slot 5 (index 1) goes to slot 0,
            // and slot 0 goes to index 9, which is slot 9.
            return kReadingOrder[(ReadingIndex(selected) + kSlotsPerPage - 1) % kSlotsPerPage];
        case SlotMove::Right:
            if (none) return 0;
            return kReadingOrder[(ReadingIndex(selected) + 1) % kSlotsPerPage];
        case SlotMove::Up:
            if (none) return 9;
            // Wraps within the column. For example, slot 5 gives 5 + (0 + 4) % 5 = 9.
            return column + (selected - column + kColumnHeight - 1) % kColumnHeight;
        case SlotMove::Down:
            if (none) return 0;
            // For example, slot 4 gives 0 + (4 + 1) % 5 = 0.
            return column + (selected - column + 1) % kColumnHeight;
    }
    return selected;
}

std::string SaveDateText(u32 year, u32 month, u32 day, u32 hour, u32 minute) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", year, month, day, hour, minute);
    return text;
}

std::string FilterSaveComment(std::string_view raw, size_t readLimit) {
    // The limit counts raw typed bytes, before any widening.
    raw = raw.substr(0, readLimit);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<u8>(raw[i]);
        std::string_view piece = raw.substr(i, 1);
        if (IsLeadByte(byte)) {
            if (i + 1 >= raw.size()) break;  // a lead byte cut off from its second half
            piece = raw.substr(i++, 2);
        } else if (byte == '\\') {
            // Each "\" or "#" becomes two bytes. For example, 36 backslashes come out as 72 bytes.
            piece = "\x81\x8F";
        } else if (byte == '#') {
            piece = "\x81\x94";
        } else if (byte < 0x20) {
            continue;
        }
        out += piece;
    }
    return out;
}

std::optional<std::time_t> SaveFileWrittenAt(const std::string& savePath) {
    FReader file;
    timespec written{};
    // Nothing when the file cannot be opened or its times cannot be read.
    if (!file.Open(savePath) || !file.GetFileTimes(nullptr, nullptr, &written)) return std::nullopt;
    return written.tv_sec;
}

SaveSlotInfo ProbeSaveSlot(const std::string& savePath) {
    SaveSlotInfo slot;
    slot.saveExists = FileReadable(savePath);
    SavedGameHeader header;
    // A file that exists but whose header does not load keeps saveExists true with used false, and
    // gets no comment or date.
    if (!slot.saveExists || !ReadLoadableSaveHeader(savePath, kSaveTag, header)) return slot;
    slot.used = true;
    // At most kListedCommentBytes, cut on a character boundary.
    slot.comment = CutComment(header.comment, kListedCommentBytes);
    ReadWriteTime(savePath, slot);
    return slot;
}

}  // namespace vosk
