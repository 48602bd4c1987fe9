/*
 * Splits a stage text into its picture names: SplitStageSpec cuts the sky at the last ':' and the
 * front at the main part's last '+', and ParseStageText then splits the main part at its first two
 * commas, so "s:b,x,y+f" gives sky "s", background "b", second "x", third "y", front "f".
 */
#include "stage/StageText.h"

namespace vosk {
namespace {

// Splits at the first `separator`: the text before stays, the rest goes to `after`.
void SplitFirst(std::string& text, char separator, std::string* after) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) return;
    *after = text.substr(at + 1);
    text.resize(at);
}

}  // namespace

void SplitStageSpec(const std::string& text, std::string* sky, std::string* main,
                    std::string* front) {
    sky->clear();
    front->clear();
    *main = text;
    // The colon is sought before the '+' split, so "a+b:c" gives sky "a+b" and main "c".
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        *sky = text.substr(0, colon);
        *main = text.substr(colon + 1);
    }
    if (main->empty()) return;
    const size_t plus = main->rfind('+');
    if (plus == std::string::npos) return;
    *front = main->substr(plus + 1);
    main->resize(plus);
}

StageText ParseStageText(const std::string& text) {
    StageText parts;
    SplitStageSpec(text, &parts.sky, &parts.main, &parts.front);
    parts.background = parts.main;
    if (parts.main.empty() || parts.main == "*") return parts;
    SplitFirst(parts.background, ',', &parts.second);
    // Only two commas split: "b,x,y,z" leaves third "y,z".
    SplitFirst(parts.second, ',', &parts.third);
    return parts;
}

}  // namespace vosk
