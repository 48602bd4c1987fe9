#pragma once
// The widgets of one screen in an ordered list. It turns pointer and key input into component
// states and reports enter, leave, click and slider values by the component's name to one
// handler. The list is tested in order: where components overlap, the earlier one wins. The
// manager does not own its components; a component that is destroyed leaves the list itself.
//
// One focus position serves both the hovered and the keyboard-focused component. Main thread
// only.
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/Point.h"

namespace vosk {

class GUIComponent;
class GUIHandler;
class GUIPointer;

class GUIManager {
  public:
    // Virtual-key codes the manager answers.
    static constexpr int kKeyReturn = 13;
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyUp = 38;
    static constexpr int kKeyRight = 39;
    static constexpr int kKeyDown = 40;

    GUIManager() = default;
    // Unbinds the components still listed.
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Replaces a listed component of the same name, then lists this one first (atFront) or last.
    // Null is ignored. Clears the focus.
    virtual void Insert(GUIComponent* component, bool atFront);
    // Insert at the front: the newest component is tested first.
    virtual void Add(GUIComponent* component) { Insert(component, true); }
    // False for null or a component not listed; otherwise unlists it and clears the focus.
    virtual bool Remove(GUIComponent* component);
    virtual void RedrawAll();
    virtual bool HitTestAny(i32 x, i32 y) const;
    // OnMouse at the pointer's position; false when the pointer cannot be read.
    virtual bool ClickAtCursor(bool down);
    // A pointer move or button change at (x, y), game coordinates; true when some component is
    // under the point.
    virtual bool OnMouse(i32 x, i32 y, bool down);
    // Enter presses the focused component, Esc drops the focus, the arrows move it; true when
    // the key was handled.
    virtual bool OnKeyDown(int key);
    // Enter released over the pressed component clicks it.
    virtual bool OnKeyUp(int key);
    // Stored for the owner's use.
    virtual void SetOwner(void* owner) { owner_ = owner; }
    void* GetOwner() const { return owner_; }
    // Not owned; null sends events nowhere.
    virtual void SetHandler(GUIHandler* handler) { handler_ = handler; }
    virtual GUIHandler* GetHandler() const { return handler_; }
    // Reports the component's value to the handler.
    virtual void NotifyValue(GUIComponent* component);
    // The first listed component with exactly this name, or null.
    virtual GUIComponent* Find(const std::string& name) const;
    virtual void Tick() {}
    // Forgets owner, handler, focus and captured slider; the list stays.
    virtual void Reset();

    // The pointer this manager reads, moves and captures; null: the one the shell installed.
    void SetPointer(GUIPointer* pointer) { pointer_ = pointer; }

    const std::vector<GUIComponent*>& Components() const { return components_; }
    // The hovered or keyboard-focused component, or null.
    GUIComponent* GetFocused() const { return focused_; }
    GUIComponent* GetCaptured() const { return captured_; }

  private:
    GUIPointer* Pointer() const;
    bool IsListed(const GUIComponent* component) const;
    // The pointer came onto the component (a slider's knob becomes active); false when the
    // handler dropped the component meanwhile.
    bool Enter(GUIComponent* component);
    // The component leaves the hover or pressed state (reported) and shows its normal picture.
    void Leave(GUIComponent* component, i32 state);
    // Where Enter presses a component: 8 pixels inside its bottom-right corner, in game
    // coordinates.
    static Point PressPoint(const GUIComponent& component);
    bool MoveFocus(bool forward);

    void* owner_ = nullptr;
    std::vector<GUIComponent*> components_;
    GUIComponent* focused_ = nullptr;
    GUIHandler* handler_ = nullptr;
    GUIComponent* captured_ = nullptr;
    GUIPointer* pointer_ = nullptr;
};

}  // namespace vosk
