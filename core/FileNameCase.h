#pragma once
// Games made on a file system that ignores case name their files in any mix of cases ("VOICE.paz",
// "Bg.paz", "sys\Title.PNG"), and their scripts and the program name them in another. Game data is
// therefore found by name regardless of ASCII case, the exact name first.
#include <string>

namespace vosk {

// The path on disk of `path` ("/" between folders): the path itself when it exists; otherwise,
// level by level, an entry of the folder whose name equals the wanted one when ASCII letters are
// folded (the first in byte order when several do); the path unchanged when nothing matches.
std::string FindPathIgnoringCase(const std::string& path);

}  // namespace vosk
