/*
 * Keeps the vertices in a plain vector of `count` entries that exists only while the device link
 * has a device. Release and SetDevice(null) drop the vector, and GetBuffer rebuilds it on the next
 * request.
 */
#include "graphics/device/d3dVertex.h"

#include "graphics/device/d3dResManager.h"

namespace vosk {

d3dVertex::d3dVertex(d3dDevice* device, d3dResManager* manager, u32 count)
    : link_(device ? device->Link() : nullptr), count_(count) {
    // Registration follows only a successful Create, so a vertex made without a device is never
    // registered, even when a manager is given.
    if (Create() && manager) manager->Register(this);
}

d3dVertex::~d3dVertex() {
    LeaveManager();
}

bool d3dVertex::Create() {
    buffer_.clear();
    if (!link_ || !link_->device) return false;
    buffer_.assign(count_, d3dVertexTL{});
    return true;
}

bool d3dVertex::Release() {
    const bool had = !buffer_.empty();
    buffer_.clear();
    return had;
}

void d3dVertex::SetDevice(d3dDevice* device) {
    link_ = device ? device->Link() : nullptr;
    if (!link_) buffer_.clear();
}

d3dVertexTL* d3dVertex::GetBuffer() {
    if (buffer_.empty() && !Create()) return nullptr;
    return buffer_.data();
}

d3dVertex& GetScreenQuad() {
    // Created once with no device and no manager and never deleted; its buffer appears on the
    // first GetBuffer after SetDevice gives it a device.
    static d3dVertex* const quad = new d3dVertex(nullptr, nullptr, 4);
    return *quad;
}

}  // namespace vosk
