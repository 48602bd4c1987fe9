#pragma once
// Playing the ".sqz" side file of a picture: attaching it after the PNG was loaded, the per-frame
// advance and the script's request for a given frame. Time comes from GetGraphicsClock().
#include <memory>

#include "core/FileReader.h"
#include "core/MemBlock.h"
#include "core/Types.h"

namespace vosk {

class ImageSurface;

// Request meaning "keep the current frame".
inline constexpr i32 kSqzKeepFrame = 0x7FFFFFFF;

// Opens the side file of the reader's open entry (its name up to the last "." plus ".sqz") in
// the same reader and attaches it; false when there is none or it cannot be used.
[[nodiscard]] bool LoadSqz(ImageSurface& surface, FileReader& reader);
// Reads the reader's open entry whole and attaches it. False when the surface does not animate
// or the read comes up short; true without an animation when the magic is wrong.
[[nodiscard]] bool ReadSqz(ImageSurface& surface, FileReader& reader);
// Checks the file image and attaches it to a ready 32-bit surface, starting the worker on
// frame 1 while the picture itself shows as frame 0. False, and still, when it does not fit.
[[nodiscard]] bool AttachSqz(ImageSurface& surface, std::unique_ptr<MemBlock> file);
// Wakes (or starts) the worker when the animation is busy.
void StartDecodeThread(ImageSurface& surface);
// The per-frame advance (request: a frame number, or kSqzKeepFrame). True when the animation
// moved on or was already where asked.
bool PollSqzFrame(ImageSurface& surface, i32 request);
// Shows the given frame (a script's request) and waits for it, about a second at most in each
// of its two waits. Returns the frame shown, or -1.
i32 WaitSqzDecode(ImageSurface& surface, i32 frame);

}  // namespace vosk
