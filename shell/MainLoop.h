#pragma once
// The main loop: once per pass the frame step of the scene machine, the presentation of what
// changed, the sound channels' update and every waiting window message. It never spins: the
// presentation waits for the display's refresh, and a pass that showed nothing waits for the next
// event or the next 1/60 s (FramePacer).
namespace vosk {

class Automation;
class ImageSurface;
struct WindowMessage;

// Runs until the frame step ends the program or the quit message arrives; returns the exit code
// (the quit message's, 0 otherwise). An automation (may be null) runs one step per pass; the
// screen is what its "shot" writes.
int RunMainLoop(Automation* automation, const ImageSurface* screen);

// One round of the window's messages: the platform's events, the timers, a second copy's
// request, the joystick, then every queued message through Alt+F4, the accelerators and the
// window procedure. False when the quit message was taken (its code in `exitCode`).
bool PumpMessages(int* exitCode);
// The first half of a round: the platform's events, the timers, a second copy's request and the
// joystick become queued messages.
void PumpPlatformEvents();
// One queued message through Alt+F4, the accelerators and the window procedure.
void DispatchWindowMessage(const WindowMessage& message);

}  // namespace vosk
