#pragma once
// Short picture notices (such as "nmSystemSave.png" after a save) that slide up from the bottom
// edge of the screen, stay for their time, slide back down and disappear. Each notice is a layer
// of its own above every ordinary layer. The main loop calls Update every frame with the game
// clock in milliseconds; the script engine adds notices and clears them. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/Point.h"

namespace vosk {

class CLayerManager;

class CNotifyMessage {
  public:
    static constexpr i32 kNoticePriority = 1986000;

    // One notice: its picture shown through its own layer.
    struct Notice {
        Point home;      // (left x, screen height): the resting place below the bottom edge
        Point position;  // the layer's top-left corner now
        // Set until the picture loaded, and again once the notice has slid out; a finished
        // notice is deleted by the next Update.
        bool finished = true;
        i32 remaining = 0;  // milliseconds of display left; negative once expired
        i32 elapsed = 0;
        CLayerManager* manager = nullptr;  // null when the picture did not load
        ImageSurface surface;
        LayerEntry layer;  // declared after the surface: it leaves the manager first
    };

    explicit CNotifyMessage(CLayerManager* manager = nullptr);
    virtual ~CNotifyMessage();
    CNotifyMessage(const CNotifyMessage&) = delete;
    CNotifyMessage& operator=(const CNotifyMessage&) = delete;

    virtual void SetLayerManager(CLayerManager* manager) { manager_ = manager; }
    virtual bool AddNoticeText(int archiveSlot, const char* name, i32 durationMs);
    // Loads the picture from the picture archive of `archiveSlot` and shows it beside the
    // notices already there (from x = 0 again when it would cross the right edge). False, with
    // nothing changed, when there is no manager or the picture does not load.
    virtual bool AddNotice(int archiveSlot, const std::string& name, i32 durationMs);
    // Deletes every notice; with `refresh` the screen is redrawn at once (see SetScreenRefresh).
    virtual void Clear(bool refresh);
    // Moves the notices on by the time since the last call (1 ms on the first call ever): one
    // pixel per millisecond up until fully shown, down once their time is over.
    virtual void Update(i32 timeMs);

    // What Clear(true) calls to redraw the screen at once; the display device binds it at
    // start-up. Empty: nothing.
    void SetScreenRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    size_t GetCount() const { return notices_.size(); }
    const Notice& GetNotice(size_t index) const { return *notices_[index]; }
    i32 GetNextX() const { return nextX_; }

  private:
    void Step(Notice& notice, i32 dt);
    void InvalidateStrip(Notice& notice);

    i32 nextX_ = 0;
    bool started_ = false;
    i32 lastTime_ = 0;
    CLayerManager* manager_ = nullptr;
    std::vector<std::unique_ptr<Notice>> notices_;
    std::function<void()> refresh_;
};

// The program's notices, bound to the program's layer manager.
CNotifyMessage& GetNotifyMessage();

}  // namespace vosk
