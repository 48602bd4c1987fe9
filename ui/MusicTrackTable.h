#pragma once
// The music room's tracks: three pages of sixteen rows, each a file of the music archive or
// empty. Pages 0 and 1 are full; page 2 holds four tracks.
#include <string>

namespace vosk {

inline constexpr int kMusicRowsPerPage = 16;
inline constexpr int kMusicPageCount = 3;
inline constexpr int kMusicTrackCount = kMusicRowsPerPage * kMusicPageCount;

// The file name of track `index` (page x 16 + row); empty for an empty row or an index outside
// the table.
const std::string& MusicTrackName(int index);
bool HasMusicTrack(int index);

}  // namespace vosk
