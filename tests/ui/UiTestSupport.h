#pragma once
// Shared pieces of the interface tests: a handler that writes every widget event into a log, a
// pointer that the test places by hand, and solid or shaped 32-bit pictures.
#include <string>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "input/GUIHandler.h"
#include "input/GUIPointer.h"

namespace vosk::uitest {

// Events as "enter:A", "leave:A", "click:A", "value:S=40".
class RecordingHandler : public GUIHandler {
  public:
    void OnButtonEnter(const std::string& name) override { log.push_back("enter:" + name); }
    void OnButtonLeave(const std::string& name) override { log.push_back("leave:" + name); }
    void OnButton(const std::string& name) override { log.push_back("click:" + name); }
    void OnButtonValue(const std::string& name, int value) override {
        log.push_back("value:" + name + "=" + std::to_string(value));
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

class FakePointer : public GUIPointer {
  public:
    bool GetGamePosition(i32& px, i32& py) override {
        px = x;
        py = y;
        return readable;
    }
    void MoveToGamePosition(i32 px, i32 py) override {
        x = px;
        y = py;
        ++moves;
    }
    void Capture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }

    i32 x = -1;
    i32 y = -1;
    bool readable = true;
    bool captured = false;
    int moves = 0;
};

// A ready 32-bit picture filled with one 0xAARRGGBB value.
inline void MakeSolid(ImageSurface& surface, i32 width, i32 height, u32 argb) {
    EXPECT_TRUE(surface.Create(width, height, 32));
    for (i32 y = 0; y < height; ++y) {
        for (i32 x = 0; x < width; ++x) {
            u8* p = surface.PixelAddress(x, y);
            p[0] = static_cast<u8>(argb);
            p[1] = static_cast<u8>(argb >> 8);
            p[2] = static_cast<u8>(argb >> 16);
            p[3] = static_cast<u8>(argb >> 24);
        }
    }
}

}  // namespace vosk::uitest
