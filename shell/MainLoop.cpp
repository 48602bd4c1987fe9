/*
 * Runs the program's main loop and its message pump. Each pass of RunMainLoop takes a scene frame,
 * the presentation, sound, the optional automation step and one pump round, then waits in
 * FramePacer. PumpMessages drains the queue until it is empty or meets the quit message.
 * DispatchWindowMessage passes each message to the window procedure, unless Alt+F4 or an
 * accelerator turns it into another message first.
 */
#include "shell/MainLoop.h"

#include "core/TickClock.h"
#include "graphics/text/CNotifyMessage.h"
#include "platform/AcceleratorTable.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/SingleInstance.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowTimers.h"
#include "shell/AppGlobals.h"
#include "shell/Automation.h"
#include "shell/FramePacer.h"
#include "shell/JoystickInput.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/RenderDevice.h"
#include "shell/SceneMachine.h"
#include "shell/ShellState.h"
#include "sound/SoundChannelTable.h"

namespace vosk {

void DispatchWindowMessage(const WindowMessage& m) {
    // Checked before the accelerator table, so Alt+F4 always becomes a posted kWmClose whatever
    // the table maps.
    if (m.message == kWmSysKeyDown && m.wParam == static_cast<u64>(kVkF4) &&
        (m.modifiers & kModAlt)) {
        PostMainMessage(kWmClose);
        return;
    }
    if (const AcceleratorTable* table = App().services.accelerators) {
        // A translated key reaches the window procedure only as kWmCommand with the table's
        // command id and the key's modifiers; the key message itself is dropped.
        if (const auto command = table->Translate(m)) {
            WindowMessage c;
            c.message = kWmCommand;
            c.wParam = *command;
            c.modifiers = m.modifiers;
            MainWindowProc(c);
            return;
        }
    }
    MainWindowProc(m);
}

void PumpPlatformEvents() {
    ShellServices& s = App().services;
    MessageQueue& queue = App().messages;
    if (s.pump) s.pump->Pump();
    if (s.timers) s.timers->Poll();
    if (s.instance && s.instance->PollRaiseRequests()) queue.Post(kWmRaiseRequest);
    if (s.joystick) {
        // A joystick that was never started stays so when controllers come or go.
        if (s.pump && s.pump->TakeControllerChange()) s.joystick->OnControllersChanged();
        s.joystick->Poll();
    }
}

bool PumpMessages(int* exitCode) {
    PumpPlatformEvents();
    MessageQueue& queue = App().messages;
    WindowMessage m;
    while (queue.Peek(&m, true)) {
        if (m.message == kWmQuit) {
            // Going through i64 gives back a negative code stored as its two's-complement u64 as
            // the same negative int.
            if (exitCode) *exitCode = static_cast<int>(static_cast<i64>(m.wParam));
            return false;
        }
        DispatchWindowMessage(m);
    }
    return true;
}

int RunMainLoop(Automation* automation, const ImageSurface* screen) {
    SceneMachine& machine = App().scenes;
    int exitCode = 0;
    FramePacer pacer(FramePacer::Clock::now, [](std::chrono::microseconds timeout) {
        if (EventPump* pump = App().services.pump) pump->WaitForEvent(timeout);
    });
    for (;;) {
        GetTickClock().CatchUp();
        // A quit set by the automation or by a quit signal becomes a close message here, which
        // this pass's pump then handles.
        if (App().shell.quitRequested) PostMainMessage(kWmClose);
        // A false frame step ends the loop, and the exit code stays 0.
        if (!machine.RunFrame()) break;
        if (RenderDevice* device = App().services.device) device->UpdateScreen();
        UpdateSoundChannels();
        GetNotifyMessage().Update(
            static_cast<i32>(GetTickClock().gameTicks.load() * TickClock::kUnitMs));
        if (automation) {
            automation->Step(App().services.window, screen);
            if (automation->LimitReached()) App().shell.quitRequested = true;
        }
        if (!PumpMessages(&exitCode)) break;
        UpdateCursorVisibility();
        if (Scene* scene = machine.Current()) AllowScreenSaver(scene->AllowScreenSaver());
        pacer.WaitForNextFrame();
    }
    return exitCode;
}

}  // namespace vosk
