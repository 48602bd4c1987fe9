/*
 * Serves the program's fixed texts from a map keyed by StringId, cutting each one to 255 bytes. It
 * also shows them in message boxes captioned with the title text.
 */
#include "core/StringTable.h"

#include <map>

#include "core/MessageBox.h"

namespace vosk {
namespace {

constexpr size_t kStringBufferSize = 256;

const std::map<u32, const char*>& Table() {
    // The map is built once, on the first call, so a lookup made during the static initialisation
    // of another file still finds it filled.
    static const std::map<u32, const char*> table = {
        {kStrTitle, "vosk (English edition)"},
        {kStrArchiveMissing, "Some file does not installed properly."},
        {kStrWindowClass, "vosk(en) orvane,Tessarowen"},
        {kStrScreenTooSmall,
         "vosk requires a screen resolution of at least 1024x640 and therefore may not run "
         "correctly at your current resolution. Start vosk* anyway?"},
        {kStrRenderDeviceFailed, "DirectDraw initialize failed."},
        {kStrConfirmExit, "Are you sure you want to exit?"},
        {kStrConfirmOverwrite,
         "You are about to overwrite a previously saved game in this slot. Proceed?"},
        {kStrConfirmReturnToMenu, "Are you sure you want to return to the main menu?"},
        {kStrSaveFolderFailed, "save directory creation failed. program will exit."},
        {kStrAlreadyRunning, "An instance of vosk* is already running."},
    };
    return table;
}

}  // namespace

bool LoadStringText(u32 id, std::string& text) {
    const auto it = Table().find(id);
    if (it == Table().end()) {
        text.clear();
        return false;
    }
    text = it->second;
    // A 300-byte text would come back as its first 255 bytes; every text in this table is shorter
    // than that.
    if (text.size() > kStringBufferSize - 1) text.resize(kStringBufferSize - 1);
    return true;
}

std::string LoadStringText(u32 id) {
    std::string text;
    (void)LoadStringText(id, text);  // an unknown id leaves the text empty
    return text;
}

int ShowStringTableMessage(u32 id, u32 flags) {
    // An unknown id shows an empty text under the title; the result is whatever ShowMessageBox
    // returns.
    return ShowMessageBox(LoadStringText(id), LoadStringText(kStrTitle), flags);
}

}  // namespace vosk
