#pragma once
// Every device object that has to survive a device reset derives from d3dRes and registers with
// one d3dResManager, which backs up, releases and re-creates all of them around the reset.
#include "core/Types.h"

namespace vosk {

class d3dRes {
  public:
    virtual ~d3dRes() = default;
    // Makes the default-pool objects again after a reset; false when that failed.
    virtual bool Create() = 0;
    // Copies pixels that only the device holds into memory that survives the reset.
    virtual void Backup() = 0;
    // Frees the default-pool objects; true when something was released.
    virtual bool Release() = 0;
    // Bytes the object holds on the device.
    virtual u32 MemorySize() const = 0;
};

}  // namespace vosk
