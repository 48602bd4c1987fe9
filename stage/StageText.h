#pragma once
// A stage text names up to five pictures: sky ":" main ["," second ["," third]] ["+" front].
#include <string>

namespace vosk {

struct StageText {
    std::string sky;
    std::string main;  // the main part as written, before its comma split
    std::string front;
    std::string background;
    std::string second;
    std::string third;
};

// The sky is the text before the last ":", the front the text after the main part's last "+";
// a main part other than "" and "*" splits at its commas into background, second and third.
StageText ParseStageText(const std::string& text);
// The three names the stage statements use: sky, main part (after the "+" split) and front.
void SplitStageSpec(const std::string& text, std::string* sky, std::string* main,
                    std::string* front);

}  // namespace vosk
