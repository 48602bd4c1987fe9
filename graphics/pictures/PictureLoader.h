#pragma once
// Turning picture files into surfaces: PNG entries of the archives (RC4-enciphered under a key
// made per entry while the picture key is set), with their filter prefix applied and their
// ".sqz" side file attached, pictures that may lie beside the archives as plain loose files, and
// plain PNG files of the file system (the save thumbnails).
#include <string>

#include "core/FileReader.h"

namespace vosk {

class ImageSurface;

// Opens `name` in the picture archive of `slot` (0-9) and loads it; the surface takes the name
// (and so its filters) on success and an empty name otherwise. A slot of 10 or more, or a
// missing entry, leaves a screen-size 32-bit surface; a negative slot creates nothing. Why a
// picture of a slot 0-9 failed (` in "bg.paz": not listed`) goes to `why` when the caller asks,
// else to the log after the picture's name.
[[nodiscard]] bool LoadPictureFromArchive(ImageSurface* surface, int slot, const std::string& name,
                                          bool withAlpha, std::string* why = nullptr);
// A picture an author may lay beside the archives (the choice bars, the backlog gauge, the
// overlay and screen pictures), loaded at 32 bits with its alpha: the loose file first, then the
// "sys" archive, then the archive of `lastSlot` when that is 0-9 (-1: none). The surface takes the
// name on success. When no place has the picture the log names every place looked (with the
// cause where a place holds it but cannot give it) and the surface is left screen-size, as a
// missing archive entry leaves it.
[[nodiscard]] bool LoadLooseFilePicture(ImageSurface* surface, const std::string& name,
                                        int lastSlot = -1);
// Loads the reader's open entry. withAlpha false makes every pixel opaque (a palette's
// transparency stays). Looks for the ".sqz" side file afterwards. On failure `why`, when given,
// tells the archive and the cause as DescribeFailure does.
[[nodiscard]] bool LoadPicture(ImageSurface* surface, FileReader* reader, bool withAlpha,
                               std::string* why = nullptr);
// Loads a PNG file, alpha dropped. The surface takes the path as its name first.
[[nodiscard]] bool LoadPng(ImageSurface* surface, const std::string& path);

}  // namespace vosk
