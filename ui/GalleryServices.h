#pragma once
// What the picture gallery and its viewer use beyond the menu scenes' environment, gathered so
// that a test can give them their own seen-picture set, layer double buffer, transition clock
// and screen pictures. A null pointer stands for the process's object; an empty binding leaves
// the transition without pictures, so it never runs and every change of picture is a cut.
#include <atomic>
#include <functional>

#include "core/Types.h"

namespace vosk {

class LayerDoubleBuffer;
class NameSet;
class ScreenTransition;

struct GalleryServices {
    // The pictures the player has seen ("cgv.dat").
    NameSet* seenPictures = nullptr;
    // The viewer shows its pictures on the screen-size pair of this double buffer.
    LayerDoubleBuffer* doubleBuffer = nullptr;
    // The up-counter of 10 ms ticks a cross fade reads; reset when one starts.
    std::atomic<u32>* transitionTicks = nullptr;
    // Gives the transition its from, to and output pictures and its host.
    std::function<void(ScreenTransition&)> bindTransition;

    NameSet& Seen() const;
    LayerDoubleBuffer& Buffers() const;
    std::atomic<u32>& Ticks() const;
};

// The process's seen pictures, double buffer and transition clock, with the transition bound
// by `bindTransition`: the program hands in the binding its script engine's transitions use.
GalleryServices ProcessGalleryServices(std::function<void(ScreenTransition&)> bindTransition);

}  // namespace vosk
