/*
 * Maps a music-room track index to its archive file name through a fixed table built on first use.
 * The initialiser lists 36 names, so the other 12 of the 48 entries are default empty strings and
 * read as empty rows.
 */
#include "ui/MusicTrackTable.h"

#include <array>

namespace vosk {
namespace {

const std::array<std::string, kMusicTrackCount>& Table() {
    static const std::array<std::string, kMusicTrackCount> table = {
        // page 0
        "voskBGM030.ogg", "voskBGM003.ogg", "voskBGM004.ogg", "voskBGM005.ogg", "voskBGM006.ogg",
        "voskBGM006_2.ogg", "voskBGM007.ogg", "voskBGM008.ogg", "voskBGM008_2.ogg",
        "voskBGM009.ogg", "voskBGM010.ogg", "voskBGM012.ogg", "voskBGM013.ogg", "voskBGM014.ogg",
        "voskBGM015.ogg", "voskBGM016.ogg",
        // page 1
        "voskBGM017.ogg", "voskBGM018.ogg", "voskBGM019a.ogg", "voskBGM019b.ogg", "voskBGM_H4.ogg",
        "voskBGM020.ogg", "voskBGM021.ogg", "voskBGM022b.ogg", "voskBGM031.ogg", "voskBGM023.ogg",
        "voskBGM027_A.ogg", "voskBGM024.ogg", "voskBGM025.ogg", "voskBGM026_A.ogg",
        "voskBGM026_B.ogg", "voskBGM027_B.ogg",
        // page 2: four tracks, twelve empty rows
        "voskBGM_H1.ogg", "voskBGM_H2b.ogg", "voskBGM_H3.ogg", "voskBGM_H2a.ogg"};
    return table;
}

}  // namespace

const std::string& MusicTrackName(int index) {
    static const std::string none;
    // Out-of-range indices return a reference to one static empty string, so callers can hold the
    // result like a table entry. Both -1 and 48 give it.
    if (index < 0 || index >= kMusicTrackCount) return none;
    return Table()[static_cast<size_t>(index)];
}

bool HasMusicTrack(int index) {
    // Empty rows and out-of-range indices both give false. For example, index 40 (page 2, row 8)
    // lies past the 36 listed names.
    return !MusicTrackName(index).empty();
}

}  // namespace vosk
