/*
 * Builds and drives the six layer pairs. BuildLayerBuffers creates both surfaces of every pair,
 * turns all three groups on and lists the twelve layers in the manager with the first layer of
 * each pair composited. ShowLayerBuffer and SwapLayerBuffers then move the composited flag between
 * the two layers of a pair, and current_ records which index is shown. Show, Swap, Reset and
 * Destroy return at once until built_ is set, so BuildLayerBuffers must come first.
 * DestroyLayerBuffers un-lists the layers, so a later build lists them again.
 */
#include "graphics/layers/LayerDoubleBuffer.h"

#include "graphics/layers/CLayerManager.h"

namespace vosk {
namespace {

struct PairPlan {
    int pair;
    bool screenSize;
    i32 priority;
    bool visible;
    bool scaled;
};

// In the order the layers enter the manager; within equal priorities this is their drawing
// order.
constexpr PairPlan kBuildOrder[] = {
    {1, false, 942000, false, true}, {2, false, 941100, false, true},
    {5, false, 941120, false, true}, {6, false, 941000, false, true},
    {3, false, 941500, false, true}, {4, true, kDefaultLayerPriority, true, false},
};

}  // namespace

LayerDoubleBuffer::LayerDoubleBuffer(CLayerManager& manager) : manager_(manager) {}

LayerDoubleBuffer::~LayerDoubleBuffer() {
    DestroyLayerBuffers();
}

LayerDoubleBuffer::Group LayerDoubleBuffer::GroupOf(int pair) {
    if (pair == 4) return kGroupBackground;
    if (pair == 1) return kGroupTop;
    return kGroupStage;
}

void LayerDoubleBuffer::BuildLayerBuffers() {
    if (built_) return;
    current_ = 0;
    groups_ = {true, true, true};
    for (const PairPlan& plan : kBuildOrder) {
        for (int index = 0; index < 2; ++index) {
            ImageSurface& surface = Surface(plan.pair, index);
            if (plan.screenSize)
                (void)surface.Create(-1, -1, 32);
            else
                (void)surface.Create(1, 1, 32);
            LayerEntry& layer = Layer(plan.pair, index);
            layer.AttachSurface(&surface, true);
            layer.priority = plan.priority;
            layer.visible = plan.visible;
            layer.scaled = plan.scaled;
            // Index 0 is composited because current_ was just set to 0. These fields are set after
            // AttachSurface because it makes the layer visible, and plan.visible must win.
            layer.composited = index == 0;
            manager_.AddLayer(&layer);
        }
    }
    built_ = true;
}

void LayerDoubleBuffer::ShowLayerBuffer(bool show) {
    if (!built_) return;
    for (Pair& pair : pairs_) {
        for (int index = 0; index < 2; ++index)
            pair.layers[Bit(index)].composited = show && index == current_;
    }
}

void LayerDoubleBuffer::SwapLayerBuffers() {
    if (!built_) return;
    for (int pair = 1; pair <= kPairs; ++pair) {
        // A pair in a disabled group is left as it is while current_ still flips, so its shown
        // layer may stop being the one at current_. ShowLayerBuffer(true) lines every pair up with
        // the index again.
        if (!groups_[GroupOf(pair)]) continue;
        Layer(pair, current_).composited = false;
        Layer(pair, current_ ^ 1).composited = true;
    }
    current_ ^= 1;
}

void LayerDoubleBuffer::ResetLayerBuffers() {
    if (!built_) return;
    current_ = 0;
    for (Pair& pair : pairs_) {
        for (ImageSurface& surface : pair.surfaces) surface.Clear();
    }
}

void LayerDoubleBuffer::DestroyLayerBuffers() {
    if (!built_) return;
    for (Pair& pair : pairs_) {
        for (LayerEntry& layer : pair.layers) manager_.RemoveLayer(&layer);
    }
    built_ = false;
}

LayerDoubleBuffer& GetLayerDoubleBuffer() {
    static LayerDoubleBuffer* const buffers = new LayerDoubleBuffer(GetLayerManager());
    return *buffers;
}

}  // namespace vosk
