#pragma once
// The gallery's picture lists: ordered picture names in which a name that begins with "*" starts
// a group (its head, named without the "*") that runs up to the next such name. The game keeps
// each list as a text entry of the interface archive, one name a line; a group counts as seen
// when the seen-picture set holds its head.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

class FileReader;
class NameSet;

// The archive entry of list 0 or 1: "cgmode0list.txt", "cgmode1list.txt".
std::string PictureListEntryName(int list);
// One name a line (LF or CR LF); empty lines and lines starting with ";" are left out. At most
// kMaxPictureListNames names of at most kMaxPictureNameLength bytes are kept; longer lines are
// left out whole.
inline constexpr size_t kMaxPictureListNames = 8192;
inline constexpr size_t kMaxPictureNameLength = 255;
std::vector<std::string> ParsePictureList(const std::string& text);
// The list's entry of the reader, parsed; empty when the reader is null, the entry is missing,
// larger than kMaxPictureListBytes or cannot be read whole.
inline constexpr u32 kMaxPictureListBytes = 1u << 20;
std::vector<std::string> LoadPictureList(FileReader* reader, int list);

// The index of every "*" name, in list order.
std::vector<u32> PictureGroupHeads(const std::vector<std::string>& names);
// The group starting at `head`: its name without the "*", then every following name up to the
// next "*" name or the end. Empty when `head` is outside the list.
std::vector<std::string> PictureGroup(const std::vector<std::string>& names, size_t head);
// The head's name without its "*".
std::string PictureGroupHeadName(const std::string& name);

// Pictures the story shows under another name than the gallery's: having seen the first of a
// pair counts as having seen the second, which is added to the set for good.
void ApplySeenPictureAliases(NameSet& seen);

}  // namespace vosk
