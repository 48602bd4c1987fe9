#pragma once
// Every device object that has to survive a device reset derives from d3dRes and registers with
// one d3dResManager, which backs up, releases and re-creates all of them around the reset.
//
// A resource knows the manager it is registered with only while both live: a manager that goes
// first (or is cleared) makes its resources forget it, and a resource that goes first leaves
// its manager. So a resource never reaches a manager that is gone.
#include "core/Types.h"

namespace vosk {

class d3dResManager;

class d3dRes {
  public:
    d3dRes() = default;
    virtual ~d3dRes();
    d3dRes(const d3dRes&) = delete;
    d3dRes& operator=(const d3dRes&) = delete;
    // Makes the default-pool objects again after a reset; false when that failed.
    [[nodiscard]] virtual bool Create() = 0;
    // Copies pixels that only the device holds into memory that survives the reset.
    virtual void Backup() = 0;
    // Frees the default-pool objects; true when something was released.
    virtual bool Release() = 0;
    // Bytes the object holds on the device.
    virtual u32 MemorySize() const = 0;

    // The manager this resource is registered with; null when none (or it has gone).
    d3dResManager* Manager() const { return manager_; }

  protected:
    // Unregisters from the manager, if any. Derived destructors call it first, so the manager
    // never sees a half-destroyed resource.
    void LeaveManager();

  private:
    friend class d3dResManager;
    d3dResManager* manager_ = nullptr;
};

}  // namespace vosk
