#pragma once
// What the text tests share: the fixed test font, an engine that records the escapes it is told
// about, and looking at what was drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/text/TextEscapeTarget.h"

namespace vosk::texttest {

// DejaVu Serif, from the Debian package fonts-dejavu-core (scripts/setup.sh installs it).
inline const std::string kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

inline ::testing::AssertionResult TestFontInstalled() {
    if (std::filesystem::exists(kTestFont)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << kTestFont << " is missing: run scripts/setup.sh";
}

// Writes one letter per escape: "p", "w", "v", "a", and "x:<text>;" per sub-command.
class RecordingEngine : public TextEscapeTarget {
  public:
    void OnPageEscape() override { log += "p"; }
    void OnTimedWaitEscape() override { log += "w"; }
    void OnVoiceWaitEscape() override { log += "v"; }
    void OnWaitFlagEscape() override { log += "a"; }
    void OnSubCommand(const std::string& text) override { log += "x:" + text + ";"; }
    std::string log;
};

// The smallest rectangle holding every pixel whose alpha is not 0 inside `area` (null: the whole
// surface); empty when there is none.
inline Rect InkBox(const ImageSurface& surface, const Rect* area = nullptr) {
    const Rect a = area ? *area : Rect{0, 0, surface.GetWidth(), surface.GetHeight()};
    Rect box{a.right, a.bottom, a.left, a.top};
    for (i32 y = a.top; y < a.bottom; ++y) {
        for (i32 x = a.left; x < a.right; ++x) {
            if ((surface.GetPixel(x, y) >> 24) == 0) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box.IsEmpty() ? Rect{} : box;
}

inline bool AllTransparent(const ImageSurface& surface) {
    return InkBox(surface).IsEmpty();
}

}  // namespace vosk::texttest
