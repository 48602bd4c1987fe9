/*
 * Keeps a list of picture notices, each with its own layer, and moves them by the clock. AddNotice
 * loads the picture, registers its layer with the manager and places it at the next free x on the
 * line just below the screen. Update measures the time since its last call and hands it to Step
 * for each notice, which raises the layer while time remains, lowers it afterwards and asks the
 * manager to redraw the strip it covers. A finished notice is erased by the next Update, and new
 * notices start again at x = 0 once the list empties.
 */
#include "graphics/text/CNotifyMessage.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {

CNotifyMessage::CNotifyMessage(CLayerManager* manager) : manager_(manager) {}

CNotifyMessage::~CNotifyMessage() {
    // Deletes the notices without a redraw.
    Clear(false);
}

bool CNotifyMessage::AddNoticeText(int archiveSlot, const char* name, i32 durationMs) {
    return AddNotice(archiveSlot, name ? std::string(name) : std::string(), durationMs);
}

bool CNotifyMessage::AddNotice(int archiveSlot, const std::string& name, i32 durationMs) {
    auto notice = std::make_unique<Notice>();
    notice->manager = manager_;
    if (manager_) {
        notice->remaining = durationMs;
        notice->elapsed = 0;
        if (!LoadPictureFromArchive(&notice->surface, archiveSlot, name, true)) {
            notice->manager = nullptr;
        } else {
            LayerEntry& layer = notice->layer;
            layer.priority = kNoticePriority;
            layer.surface = &notice->surface;
            layer.visible = true;
            layer.sourceRect = Rect{0, 0, notice->surface.GetWidth(), notice->surface.GetHeight()};
            layer.blendMode = BlendModeFromName(name);
            layer.scaled = true;
            manager_->AddLayer(&layer);
            notice->finished = false;
        }
    }
    // finished starts true and turns false only after the picture loaded and its layer joined the
    // manager, so a missing manager or a failed load returns here and the unique_ptr frees the
    // notice.
    if (notice->finished) return false;

    const i32 width = notice->surface.GetWidth();
    // With nextX_ at 600, a width of 300 and a screen 800 wide, 900 crosses the edge: this notice
    // starts at 0 and the next one at 300.
    if (nextX_ + width > ImageSurface::kScreenWidth) nextX_ = 0;
    // The layer starts at the home point, just under the bottom edge, so it is hidden until Step
    // raises it.
    notice->home = Point{nextX_, ImageSurface::kScreenHeight};
    notice->position = notice->home;
    manager_->SetPosition(&notice->layer, &notice->position, false);
    manager_->SetVisible(&notice->layer, true);
    nextX_ += width;
    notices_.push_back(std::move(notice));
    return true;
}

void CNotifyMessage::Clear(bool refresh) {
    notices_.clear();
    if (refresh && refresh_) refresh_();
}

void CNotifyMessage::Update(i32 timeMs) {
    i32 dt = 1;
    if (started_) {
        // The absolute difference, so a clock that steps backwards still moves the notices; an
        // equal time leaves everything, lastTime_ included, unchanged.
        dt = static_cast<i32>(std::llabs(static_cast<i64>(timeMs) - lastTime_));
        if (dt == 0) return;
    }
    started_ = true;
    lastTime_ = timeMs;

    const bool hadNotices = !notices_.empty();
    for (auto it = notices_.begin(); it != notices_.end();) {
        // Finished notices are deleted before any stepping, so one finished by Step survives until
        // the following call.
        if ((*it)->finished) {
            it = notices_.erase(it);
        } else {
            Step(**it, dt);
            ++it;
        }
    }
    if (hadNotices && notices_.empty()) nextX_ = 0;
}

void CNotifyMessage::Step(Notice& notice, i32 dt) {
    if (!notice.manager) {
        notice.finished = true;
        return;
    }
    const i32 height = notice.surface.GetHeight();
    notice.remaining -= dt;
    // While time is left the layer rises by dt, but no higher than home.y - height, where the
    // whole picture shows; a height of 40 with dt 16 gives rises of 16, 16 and 8.
    if (notice.remaining >= 1) {
        const i32 y = std::max(notice.position.y - dt, notice.home.y - height);
        const bool moved = y != notice.position.y;
        if (moved) {
            notice.position.y = y;
            notice.manager->SetPosition(&notice.layer, &notice.position, false);
        }
        if (moved || notice.remaining % 10 == 0) InvalidateStrip(notice);
    } else if (notice.remaining < 0) {
        const i32 y = std::min(notice.position.y + dt, notice.home.y);
        const bool moved = y != notice.position.y;
        if (moved) {
            notice.position.y = y;
            notice.manager->SetPosition(&notice.layer, &notice.position, false);
        }
        InvalidateStrip(notice);
        if (!moved && notice.remaining % 10 == 0) InvalidateStrip(notice);
    }
    // Finished only once time is up and the layer is back at home.y, fully below the screen.
    if (notice.remaining < 1 && notice.position.y >= notice.home.y) notice.finished = true;
}

// The strip above the home line the notice can cover, relative to where the layer is now.
void CNotifyMessage::InvalidateStrip(Notice& notice) {
    const i32 width = notice.surface.GetWidth();
    // The rect is in layer coordinates: fully shown (position.y = home.y - height) it spans rows 0
    // to height; at home it spans -height to 0.
    const i32 top = notice.home.y - notice.surface.GetHeight() - notice.position.y;
    const i32 left = notice.home.x - notice.position.x;
    const Rect strip{left, top, left + width, notice.home.y - notice.position.y};
    notice.manager->InvalidateLayer(&notice.layer, &strip);
}

CNotifyMessage& GetNotifyMessage() {
    // Built on the first call.
    static CNotifyMessage notices(&GetLayerManager());
    return notices;
}

}  // namespace vosk
