#pragma once
// The demo game's movie: a few seconds of the ferry crossing a drawn harbour at dusk, with the
// ferry's horn, encoded as an MPEG-1 system stream into the "mov" archive.
#include <map>

#include "tools/demo/DemoGame.h"

namespace vosk::demo {

// The movie's entry name and its picture size.
inline constexpr char kDemoMovieName[] = "ferry.mpg";
inline constexpr i32 kDemoMovieWidth = 640;
inline constexpr i32 kDemoMovieHeight = 400;
inline constexpr i32 kDemoMovieFrames = 75;  // 3 s at 25 pictures a second

// Adds the movie to the "mov" archive's contents; leaves it out (with a line on standard error)
// when the encoder refuses.
void AddMovies(std::map<int, ArchiveContents>& contents);

// Picture `frame` of the movie as 32-bit pixels (bytes blue, green, red, alpha), rows
// kDemoMovieWidth * 4 bytes apart.
std::vector<u8> DemoMoviePicture(i32 frame);

}  // namespace vosk::demo
