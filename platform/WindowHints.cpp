/*
 * Adds a fixed aspect ratio to the X11 size hints of an SDL window. It reads the window's current
 * hints first, so the others stay as they were, then writes them back. It does nothing without X11
 * support, for a window not on X11, or for a size that is not positive.
 */
#include "platform/WindowHints.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VOSK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace vosk {

void SetWindowAspectHint(SDL_Window* window, int width, int height) {
#if defined(VOSK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (!window || width <= 0 || height <= 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied);
    hints->flags |= PAspect;
    // Equal minimum and maximum ratios pin the shape: 800 by 600 allows only 4:3.
    hints->min_aspect.x = hints->max_aspect.x = width;
    hints->min_aspect.y = hints->max_aspect.y = height;
    XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
    XFree(hints);
    // Flushes so the hint reaches the server now, not with the next request.
    XFlush(info.info.x11.display);
#else
    (void)window;
    (void)width;
    (void)height;
#endif
}

}  // namespace vosk
