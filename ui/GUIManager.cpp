/*
 * Dispatches pointer and key events to an ordered list of components it does not own and reports
 * them to a handler. The earliest listed component under the pointer takes the hover or the press;
 * later ones are left. focused_ holds the hovered, pressed or keyboard-chosen component, and
 * captured_ the slider being dragged, which takes every pointer event until release. Because
 * handler callbacks may rename or drop components, each callback is followed by an IsListed check
 * before the component is touched again. Keys move the focus by moving the pointer to a
 * component's press point and press it through OnMouse, so keyboard and mouse share one path.
 */
#include "ui/GUIManager.h"

#include <algorithm>

#include "graphics/layers/LayerEntry.h"
#include "input/GUIHandler.h"
#include "input/GUIPointer.h"
#include "shell/AppGlobals.h"
#include "ui/GUIComponent.h"

namespace vosk {

GUIManager::~GUIManager() {
    // Components are unlinked so their destructors do not call back into a manager that is gone.
    for (GUIComponent* component : components_) component->ClearManager();
}

GUIPointer* GUIManager::Pointer() const {
    // Falls back to the application-wide pointer.
    return pointer_ ? pointer_ : App().pointer;
}

bool GUIManager::IsListed(const GUIComponent* component) const {
    return component &&
           std::find(components_.begin(), components_.end(), component) != components_.end();
}

void GUIManager::Insert(GUIComponent* component, bool atFront) {
    if (!component) return;
    // Names stay unique: a component already listed under this name is removed first.
    if (GUIComponent* same = Find(component->GetName())) Remove(same);
    // A component listed under another name moves rather than appearing twice.
    Remove(component);
    // Placing a component at the front lets it win over components that overlap it.
    if (atFront)
        components_.insert(components_.begin(), component);
    else
        components_.push_back(component);
    component->SetManager(this);
    focused_ = nullptr;
}

bool GUIManager::Remove(GUIComponent* component) {
    const auto at = std::find(components_.begin(), components_.end(), component);
    if (!component || at == components_.end()) return false;
    components_.erase(at);
    component->ClearManager();
    // Any removal drops the focus, since it may have been the removed component.
    focused_ = nullptr;
    if (component == captured_) {
        // A slider that leaves while dragged gives up the capture; it gets no more events.
        captured_ = nullptr;
        if (GUIPointer* pointer = Pointer()) pointer->ReleaseCapture();
    }
    return true;
}

GUIComponent* GUIManager::Find(const std::string& name) const {
    for (GUIComponent* component : components_) {
        if (component->GetName() == name) return component;
    }
    return nullptr;
}

void GUIManager::RedrawAll() {
    // A copy of the list is walked and membership rechecked, so a change to the list during a
    // redraw cannot break the walk.
    const std::vector<GUIComponent*> list = components_;
    for (GUIComponent* component : list) {
        if (IsListed(component)) component->Redraw();
    }
}

bool GUIManager::HitTestAny(i32 x, i32 y) const {
    return std::any_of(components_.begin(), components_.end(),
                       [&](const GUIComponent* c) { return c->HitTest(x, y); });
}

void GUIManager::NotifyValue(GUIComponent* component) {
    if (handler_ && component) handler_->OnButtonValue(component->GetName(), component->GetValue());
}

void GUIManager::Reset() {
    // The components stay listed; only the handler, owner, focus and capture are forgotten.
    owner_ = nullptr;
    handler_ = nullptr;
    focused_ = nullptr;
    captured_ = nullptr;
}

bool GUIManager::ClickAtCursor(bool down) {
    GUIPointer* pointer = Pointer();
    i32 x = 0, y = 0;
    // False when there is no pointer or it cannot give a game position.
    if (!pointer || !pointer->GetGamePosition(x, y)) return false;
    return OnMouse(x, y, down);
}

void GUIManager::Leave(GUIComponent* component, i32 state) {
    // Only a hovered or pressed component reports a leave; a new or normal one is just set to
    // normal.
    if (state == GUIComponent::kStateHover || state == GUIComponent::kStatePressed) {
        // Copy: the handler may rename or drop the component.
        const std::string name = component->GetName();
        if (handler_) handler_->OnButtonLeave(name);
        // The handler may have dropped the component; it is then left untouched.
        if (!IsListed(component)) return;
        if (component->IsSlider()) component->SetKnobActive(false);
    }
    component->SetState(GUIComponent::kStateNormal);
}

bool GUIManager::Enter(GUIComponent* component) {
    if (component->IsSlider()) component->SetKnobActive(true);
    if (handler_) handler_->OnButtonEnter(component->GetName());
    // False tells the caller the handler dropped the component during the enter.
    return IsListed(component);
}

bool GUIManager::OnMouse(i32 x, i32 y, bool down) {
    focused_ = nullptr;
    const GUIComponent* justReleased = nullptr;
    // With a held button the captured slider follows the drag; on release the capture ends, the
    // final value and a click are reported, and justReleased keeps any pressed component from
    // reporting a second click for the same release.
    if (captured_) {
        GUIComponent* slider = captured_;
        const std::string name = slider->GetName();
        if (down) {
            const i32 value = slider->GetDragValue(x);
            if (handler_) handler_->OnButtonValue(name, value);
            return true;
        }
        captured_ = nullptr;
        if (GUIPointer* pointer = Pointer()) pointer->ReleaseCapture();
        if (handler_) {
            handler_->OnButtonValue(name, slider->GetValue());
            handler_->OnButton(name);
        }
        justReleased = slider;
    }

    bool result = false;
    // Only the first component hit takes the press; the rest of the walk then runs as a move, so
    // later hits are left.
    bool press = down;
    // The handler may change the list while it hears an event: walk a copy and skip what left.
    const std::vector<GUIComponent*> list = components_;
    for (GUIComponent* c : list) {
        if (!IsListed(c)) continue;
        const i32 state = c->GetState();
        if (!c->HitTest(x, y)) {
            Leave(c, state);
            continue;
        }
        result = true;
        // A component never placed enters like a normal one, so that enter and leave pair up.
        const bool entering =
            state == GUIComponent::kStateNormal || state == GUIComponent::kStateNew;
        // A slider is entered only on its knob; hit elsewhere it is left untouched.
        if (entering && c->IsSlider() && !c->HitTestKnob(x, y)) continue;
        if (!press) {
            // A release over a pressed component is its click.
            if (state == GUIComponent::kStatePressed && !justReleased) {
                if (handler_) handler_->OnButton(c->GetName());
                if (!IsListed(c)) continue;
            }
            const bool offKnob =
                state == GUIComponent::kStateHover && c->IsSlider() && !c->HitTestKnob(x, y);
            // Only the first hit component is hovered. One lying under it is not entered
            // either, so that it does not report an enter on every move.
            if (offKnob || focused_) {
                // A slider hovered but no longer on its knob, or any component under the focused
                // one, is left.
                Leave(c, state);
                continue;
            }
            // An entering component reports its enter before it is shown hovered.
            if (entering && !Enter(c)) continue;
            c->SetState(GUIComponent::kStateHover);
            focused_ = c;
        } else {
            // A press on a slider off its knob is ignored.
            if (c->IsSlider() && !c->HitTestKnob(x, y)) continue;
            if (entering && !Enter(c)) continue;
            if (c->IsSlider()) {
                // The pointer is captured so the drag continues even outside the slider.
                if (GUIPointer* pointer = Pointer()) pointer->Capture();
                captured_ = c;
                c->BeginDrag(x, y);
                // Reports the value at the moment of the grab.
                if (handler_) handler_->OnButtonValue(c->GetName(), c->GetValue());
                if (!IsListed(c)) continue;
            }
            c->SetState(GUIComponent::kStatePressed);
            focused_ = c;
            press = false;
        }
    }
    // True when any component was hit, even one that ignored the event.
    return result;
}

Point GUIManager::PressPoint(const GUIComponent& component) {
    Point at;
    if (const CRegion* region = component.GetRegion()) {
        // Eight pixels inside the region's bottom-right corner, moved by the layer's position into
        // game coordinates: region right 200 and bottom 50 on a layer at (10, 20) give (202, 62).
        at = {region->GetRight() - 8, region->GetBottom() - 8};
    }
    if (const LayerEntry* layer = component.GetLayer()) {
        at.x += layer->position.x;
        at.y += layer->position.y;
    }
    return at;
}

bool GUIManager::MoveFocus(bool forward) {
    // With four components, focus at index 1 and forward, indexes 2, 3 and 0 are tried; backward
    // adds count-1, which acts as minus one modulo count. An empty list runs no passes and returns
    // false.
    const i64 count = static_cast<i64>(components_.size());
    const auto current = std::find(components_.begin(), components_.end(), focused_);
    const bool fromNone = !focused_ || current == components_.end();
    const i64 start = fromNone ? -1 : current - components_.begin();
    i64 index = fromNone ? (forward ? 0 : count - 1) : start;
    // From no focus every component is looked at once; from a focus every other one.
    for (i64 visited = 0; visited < (fromNone ? count : count - 1); ++visited) {
        // From no focus the first pass takes the starting index unchanged.
        if (!fromNone || visited > 0) index = (index + (forward ? 1 : count - 1)) % count;
        GUIComponent* c = components_[static_cast<size_t>(index)];
        if (!c->IsFocusable()) continue;
        focused_ = c;
        const Point at = PressPoint(*c);
        // The pointer is moved so the next move event shows the focused component hovered.
        if (GUIPointer* pointer = Pointer()) pointer->MoveToGamePosition(at.x, at.y);
        return true;
    }
    return false;
}

bool GUIManager::OnKeyDown(int key) {
    if (components_.empty()) return false;
    switch (key) {
        case kKeyReturn: {
            if (!focused_ || !focused_->IsFocusable()) return false;
            const Point at = PressPoint(*focused_);
            // Presses at the focused component's press point; OnKeyUp then releases at wherever
            // the pointer is.
            OnMouse(at.x, at.y, true);
            return true;
        }
        case kKeyEscape:
            if (!focused_ || !focused_->IsFocusable()) return false;
            // Escape drops the focus and shows the component normal, with no leave reported.
            focused_->SetState(GUIComponent::kStateNormal);
            focused_ = nullptr;
            return true;
        case kKeyLeft:
        case kKeyUp:
            return MoveFocus(false);
        case kKeyRight:
        case kKeyDown:
            return MoveFocus(true);
        default:
            return false;
    }
}

bool GUIManager::OnKeyUp(int key) {
    // A key release clicks only while the focused component is pressed.
    if (key != kKeyReturn || !focused_ || focused_->GetState() != GUIComponent::kStatePressed)
        return false;
    return ClickAtCursor(false);
}

}  // namespace vosk
