#pragma once
// A buffer of screen-space vertices in the managed pool, which survives device resets without
// the registry's help. The global screen quad is made without a device and gets its buffer on
// first use once the device is known.
#include <memory>
#include <vector>

#include "core/Types.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dRes.h"

namespace vosk {

class d3dResManager;

class d3dVertex : public d3dRes {
  public:
    // Registers with `manager` when the first Create succeeds.
    d3dVertex(d3dDevice* device, d3dResManager* manager, u32 count);
    ~d3dVertex() override;
    d3dVertex(const d3dVertex&) = delete;
    d3dVertex& operator=(const d3dVertex&) = delete;

    // False without a device.
    [[nodiscard]] bool Create() override;
    void Backup() override {}
    bool Release() override;
    u32 MemorySize() const override { return count_ * static_cast<u32>(sizeof(d3dVertexTL)); }

    void SetDevice(d3dDevice* device);
    u32 Count() const { return count_; }
    // Made on first request; null without a device.
    d3dVertexTL* GetBuffer();

  private:
    std::shared_ptr<d3dDeviceLink> link_;
    u32 count_;
    std::vector<d3dVertexTL> buffer_;
};

// The global 4-vertex screen quad.
d3dVertex& GetScreenQuad();

}  // namespace vosk
