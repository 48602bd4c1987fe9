#pragma once
// Where the user keeps documents, after the XDG user folders.
#include <string>

namespace vosk {

// The home folder: $HOME, else the password database's entry; empty when neither is known.
std::string HomeFolder();

// The value of `key` (e.g. "XDG_DOCUMENTS_DIR") in the text of a user-dirs.dirs file, with a
// leading "$HOME" replaced by `home`. Empty when the key is missing, when its value is neither
// "$HOME/..." nor an absolute path, or when it names the home folder itself (which the format
// uses for a folder the user has turned off).
std::string ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                               const std::string& home);

// The documents folder without a trailing "/": XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs ($HOME/.config when that is unset or not absolute), else
// $HOME/Documents when it is a folder; empty when there is none.
std::string FindDocumentsFolder();
// The user's documents folder followed by "/"; false and an empty text when there is none.
bool GetDocumentsFolder(std::string& out);

}  // namespace vosk
