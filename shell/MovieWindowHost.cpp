/*
 * Lets the movie player's modal loop run on the app's shared message queue, window dispatcher and
 * services, and wraps a MoviePlayer in the shell's movie hooks. NextMessage pumps platform events
 * only when the queue is empty, then takes the next message. Idle shows the screen, steps the
 * automation, forwards the current scene's screen-saver choice and waits on its own frame pacer.
 */
#include "shell/MovieWindowHost.h"

#include <chrono>

#include "core/FileReader.h"
#include "platform/EventPump.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "shell/AppGlobals.h"
#include "shell/Automation.h"
#include "shell/MainLoop.h"
#include "shell/RenderDevice.h"
#include "shell/SceneMachine.h"

namespace vosk {
WindowMovieHost::WindowMovieHost()
    : pacer_(FramePacer::Clock::now, [](std::chrono::microseconds timeout) {
          // The pacer waits by blocking on the event pump for the timeout, so an arriving event
          // ends the wait early; without a pump the lambda returns at once.
          if (EventPump* pump = App().services.pump) pump->WaitForEvent(timeout);
      }) {}

bool WindowMovieHost::NextMessage(WindowMessage* message) {
    MessageQueue& queue = App().messages;
    if (queue.Empty()) PumpPlatformEvents();
    return queue.Peek(message, true);
}

void WindowMovieHost::Dispatch(const WindowMessage& message) {
    DispatchWindowMessage(message);
}

void WindowMovieHost::Post(const WindowMessage& message) {
    App().messages.Post(message);
}

void WindowMovieHost::Idle() {
    ShellServices& s = App().services;
    if (s.device) s.device->UpdateScreen();
    if (s.automation) {
        s.automation->Step(s.window, s.screen);
        // Reaching the automation limit only sets the shell's quit request; the movie loop is not
        // stopped here.
        if (s.automation->LimitReached()) App().shell.quitRequested = true;
    }
    // The main loop is held while the movie plays: the scene answers for the screen saver here.
    if (Scene* scene = App().scenes.Current()) AllowScreenSaver(scene->AllowScreenSaver());
    pacer_.WaitForNextFrame();
}

MovieHooks MakeMovieHooks(MoviePlayer& player) {
    MovieHooks hooks;
    hooks.play = [&player](FileReader* reader, const MovieRequest& request) {
        // Each play builds a new host, so each movie starts with a new pacer. The lambdas hold the
        // player by reference, so it must outlive the hooks.
        WindowMovieHost host;
        return PlayMovieFromReader(player, reader, request, host);
    };
    hooks.isPlaying = [&player] { return player.IsPlaying(); };
    hooks.picturesShown = [&player] { return player.PicturesShown(); };
    hooks.stop = [&player] { player.Stop(); };
    hooks.keepPlaying = [&player] { player.KeepPlaying(); };
    hooks.updateVideoWindow = [&player] { player.UpdateVideoWindow(); };
    return hooks;
}

}  // namespace vosk
