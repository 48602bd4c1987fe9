#pragma once
// Hints for the window manager that SDL has no call for. Only X11 takes them; elsewhere (or
// built without X11) they do nothing.
struct SDL_Window;

namespace vosk {

// Keeps the client area at width:height while the player resizes the window; the hints SDL
// gave (minimum size ...) are kept.
void SetWindowAspectHint(SDL_Window* window, int width, int height);

}  // namespace vosk
