/*
 * Takes over the showing of message boxes, comment prompts and popup menus, and draws each one as
 * an OverlayWidget over the game picture in a loop of its own. Each presenter first checks CanShow
 * and otherwise lets the caller fall back. Run then catches up the tick clock and keeps any movie
 * going. It presents the overlay whenever the widget changed, pumps events, and routes queued
 * messages to the widget until the widget is done or a quit ends the run. running_ keeps a second
 * dialog from opening inside the first, and the destructor takes all three presenters away.
 */
#include "shell/InGameDialogs.h"

#include "core/TickClock.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/PopupMenu.h"
#include "platform/VirtualKeys.h"
#include "shell/AppGlobals.h"
#include "shell/CommentOverlay.h"
#include "shell/CommentPrompt.h"
#include "shell/DisplayMode.h"
#include "shell/FramePacer.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/MenuOverlay.h"
#include "shell/QuestionOverlay.h"
#include "shell/RenderDevice.h"
#include "shell/ShellState.h"

namespace vosk {

namespace {

// A client point of the window as the game point the picture shows there.
void ToGamePoint(int* x, int* y) {
    ClientToGame(x, y);
    // The viewport offset is subtracted from what ClientToGame gives, so the point counts from the
    // picture's corner.
    if (const DisplayMode* mode = App().services.displayMode) {
        *x -= mode->Viewport().offsetX;
        *y -= mode->Viewport().offsetY;
    }
}

}  // namespace

InGameDialogs::InGameDialogs() : mainThread_(std::this_thread::get_id()) {
    SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
        // 0 when no overlay can be shown now.
        if (!CanShow()) return 0;
        QuestionOverlay question(request, painter_);
        // A run cut short by the program ending answers the way closing the box would, given the
        // request's flags.
        if (!Run(question)) return MessageBoxCloseAnswer(request.flags);
        return question.Answer();
    });
    SetCommentPresenter([this](const std::string& offered) {
        CommentReply reply;
        // answered stays false, so AskComment goes on to the next asker or keeps the offered text.
        if (!CanShow()) return reply;
        CommentOverlay field(offered, painter_);
        reply.answered = true;
        // Accepted only when the run finished and the field was accepted. The text is passed even
        // on a cancel, where AskComment drops it.
        reply.accepted = Run(field) && field.Accepted();
        reply.text = field.Text();
        return reply;
    });
    SetPopupMenuPresenter([this](const PopupMenu& menu, int x, int y) -> u32 {
        if (!CanShow()) return 0;
        ToGamePoint(&x, &y);
        // The menu opens at the game point of the click.
        MenuOverlay overlay(menu, x, y, painter_);
        Run(overlay);
        // Chosen is returned even when the run was cut short.
        return overlay.Chosen();
    });
}

InGameDialogs::~InGameDialogs() {
    // Empty presenters take the showing back, so no box reaches this object once it is gone.
    SetMessageBoxPresenter({});
    SetCommentPresenter({});
    SetPopupMenuPresenter({});
}

bool InGameDialogs::CanShow() const {
    const ShellServices& s = App().services;
    // running_ keeps a dialog from opening inside another's loop, and other threads never show
    // one.
    return !running_ && std::this_thread::get_id() == mainThread_ && s.window &&
           s.window->IsOpen() && s.device && s.device->IsReady() && s.pump;
}

void InGameDialogs::Present(OverlayWidget& widget) {
    RenderDevice* device = App().services.device;
    if (!device) return;
    // The overlay is cleared and drawn whole each time the widget changes.
    OverlayPainter::Clear(overlay_);
    widget.Draw(overlay_);
    device->SetOverlay(&overlay_);
    device->PresentFrame();
}

void InGameDialogs::KeepTheMovieGoing() {
    if (!IsMoviePlaying()) return;
    KeepMoviePlaying();
    if (RenderDevice* device = App().services.device) device->UpdateScreen();
}

bool InGameDialogs::Route(OverlayWidget& widget, const WindowMessage& m) {
    // Read for every message, but only the mouse messages use it.
    int x = PointX(m.lParam), y = PointY(m.lParam);
    switch (m.message) {
        case kWmMouseMove:
            ToGamePoint(&x, &y);
            widget.OnMouseMove(x, y);
            return true;
        case kWmLButtonDown:
        case kWmLButtonUp:
        case kWmRButtonDown:
        case kWmRButtonUp: {
            ToGamePoint(&x, &y);
            const bool left = m.message == kWmLButtonDown || m.message == kWmLButtonUp;
            const bool down = m.message == kWmLButtonDown || m.message == kWmRButtonDown;
            widget.OnMouseButton(x, y, left ? 1 : 2, down);
            return true;
        }
        case kWmKeyDown:
            widget.OnKey(static_cast<int>(m.wParam));
            return true;
        case kWmChar:
            widget.OnText(static_cast<u32>(m.wParam));
            return true;
        case kWmSize:
        case kWmMove:
        case kWmActivate:
        case kWmActivateApp:
        case kWmPaint:
            // Size, move, activation and paint messages are handled as usual, then the frame is
            // presented again so the overlay stays on screen.
            MainWindowProc(m);
            if (RenderDevice* device = App().services.device) device->PresentFrame();
            return true;
        case kWmQuit:
            // The program is ending: the quit goes back for the main loop to take.
            App().messages.PostQuit(static_cast<int>(static_cast<i64>(m.wParam)));
            return false;
        case kWmQuitSignal:
            // The quit signal also ends the run, leaving the flag for the shell to act on.
            App().shell.quitRequested = true;
            return false;
        default:
            // Everything else (a second close, timers, commands) waits for no one: a question
            // already open answers the close button.
            return true;
    }
}

bool InGameDialogs::Run(OverlayWidget& widget) {
    running_ = true;
    MessageQueue& queue = App().messages;
    FramePacer pacer(FramePacer::Clock::now, [](std::chrono::microseconds timeout) {
        if (EventPump* pump = App().services.pump) pump->WaitForEvent(timeout);
    });
    bool open = true;
    while (open && !widget.IsDone()) {
        GetTickClock().CatchUp();
        KeepTheMovieGoing();
        if (widget.TakeChanged()) Present(widget);
        if (EventPump* pump = App().services.pump) pump->Pump();
        WindowMessage m;
        while (open && !widget.IsDone() && queue.Peek(&m, true)) open = Route(widget, m);
        // No waiting once the run has been cut short.
        if (open) pacer.WaitForNextFrame();
    }
    // The overlay is removed and one more frame is presented, so the dialog leaves the screen.
    if (RenderDevice* device = App().services.device) {
        device->SetOverlay(nullptr);
        device->PresentFrame();
    }
    running_ = false;
    return open;
}

}  // namespace vosk
