#pragma once
// The receiver of widget events: everything that owns widgets (scenes, system panels, the message
// panel, the script engine) hears through this interface which widget the pointer or the keyboard
// focus came onto or left, which one was clicked and which value a slider reports. Widgets are
// known by their name strings.
#include <string>

namespace vosk {

class GUIHandler {
  public:
    virtual ~GUIHandler() = default;

    // The pointer (or the keyboard focus) came onto the widget named `name`.
    virtual void OnButtonEnter(const std::string& name) = 0;
    // The pointer left the widget, or its press was cancelled.
    virtual void OnButtonLeave(const std::string& name) = 0;
    // The widget was clicked (pressed and released over it) or chosen by key.
    virtual void OnButton(const std::string& name) = 0;
    // A slider reports its value while dragged and when released.
    virtual void OnButtonValue(const std::string& name, int value) = 0;
};

}  // namespace vosk
