#pragma once
// The registry of every live d3dRes. The display device drives it around a reset: BackupAll,
// ReleaseAll, reset the device, CreateAll. The order among resources carries no meaning.
#include <set>

#include "core/Types.h"
#include "graphics/device/d3dRes.h"

namespace vosk {

class d3dResManager {
  public:
    d3dResManager() = default;
    // Releases what is still registered; the resources themselves belong to their owners.
    virtual ~d3dResManager();
    d3dResManager(const d3dResManager&) = delete;
    d3dResManager& operator=(const d3dResManager&) = delete;

    bool Contains(const d3dRes* res) const;
    // True when newly registered.
    bool Register(d3dRes* res);
    // True when it was registered.
    bool Unregister(d3dRes* res);
    // ReleaseAll, then forgets every resource.
    void Clear();
    void CreateAll();
    void BackupAll();
    void ReleaseAll();
    void UpdateTotals();
    // Hook for memory accounting, called whenever the registry changes.
    virtual void OnTotalsChanged() {}

    size_t Count() const { return resources_.size(); }
    // Sum of every resource's MemorySize.
    u64 TotalMemorySize() const;

  private:
    std::set<d3dRes*> resources_;
};

// The registry of the process.
d3dResManager& GetD3dResManager();

}  // namespace vosk
