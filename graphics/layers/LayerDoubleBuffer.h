#pragma once
// Six pairs of layers, each with its own surface, listed in the layer manager from start-up to
// exit. In each pair one layer is composited and the other is not, so a picture can be prepared
// in the hidden one and shown in one step by swapping. None of these operations adds dirty
// rectangles: the caller redraws when the change must appear at once.
#include <array>

#include "core/Types.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/layers/LayerEntry.h"

namespace vosk {

class CLayerManager;

class LayerDoubleBuffer {
  public:
    static constexpr int kPairs = 6;
    // The groups a swap affects: the first holds pairs 2, 3, 5 and 6, the second pair 4, the
    // third pair 1 (pairs numbered from 1).
    enum Group { kGroupStage = 0, kGroupBackground = 1, kGroupTop = 2 };

    // Builds nothing yet; the layers will go into `manager`.
    explicit LayerDoubleBuffer(CLayerManager& manager);
    // Un-lists the layers (DestroyLayerBuffers).
    ~LayerDoubleBuffer();
    LayerDoubleBuffer(const LayerDoubleBuffer&) = delete;
    LayerDoubleBuffer& operator=(const LayerDoubleBuffer&) = delete;

    // Once, after the display device exists: creates the surfaces and lists the twelve layers.
    void BuildLayerBuffers();
    // Show: in every pair the layer of the current index is composited; otherwise none is.
    void ShowLayerBuffer(bool show);
    // Flips the composited layer in the pairs of every enabled group, then the current index.
    void SwapLayerBuffers();
    // Index back to 0 and every surface zeroed; composited flags kept.
    void ResetLayerBuffers();
    void DestroyLayerBuffers();

    bool IsBuilt() const { return built_; }
    int CurrentIndex() const { return current_; }
    bool GetGroupFlag(Group group) const { return groups_[group]; }
    void SetGroupFlag(Group group, bool on) { groups_[group] = on; }
    // Pair 1..6, layer 0 or 1.
    LayerEntry& Layer(int pair, int index) { return pairs_[Slot(pair)].layers[Bit(index)]; }
    ImageSurface& Surface(int pair, int index) { return pairs_[Slot(pair)].surfaces[Bit(index)]; }
    // The layer of a pair that is not shown: where the next picture is prepared.
    LayerEntry& BackLayer(int pair) { return Layer(pair, current_ ^ 1); }
    ImageSurface& BackSurface(int pair) { return Surface(pair, current_ ^ 1); }

  private:
    struct Pair {
        std::array<ImageSurface, 2> surfaces;
        std::array<LayerEntry, 2> layers;
    };
    static size_t Slot(int pair) { return static_cast<size_t>(pair - 1) % kPairs; }
    static size_t Bit(int index) { return static_cast<size_t>(index & 1); }
    static Group GroupOf(int pair);

    CLayerManager& manager_;
    bool built_ = false;
    int current_ = 0;
    std::array<bool, 3> groups_{};
    std::array<Pair, kPairs> pairs_;
};

// The global double buffer over the global layer manager.
LayerDoubleBuffer& GetLayerDoubleBuffer();

}  // namespace vosk
