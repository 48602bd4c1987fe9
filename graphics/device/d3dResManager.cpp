/*
 * Implements the registration link between d3dRes and d3dResManager, plus the manager's passes
 * over its resources. Register and Unregister keep both sides in step, so a resource's manager_ is
 * set exactly while it sits in resources_. The Create, Backup and Release passes call each
 * resource's virtual of the same name.
 */
#include "graphics/device/d3dResManager.h"

#include <vector>

namespace vosk {

d3dRes::~d3dRes() {
    LeaveManager();
}

void d3dRes::LeaveManager() {
    if (manager_) manager_->Unregister(this);
}

d3dResManager::~d3dResManager() {
    Clear();
}

bool d3dResManager::Contains(const d3dRes* res) const {
    // The set's key is a non-const pointer, so the lookup needs the cast.
    return resources_.count(const_cast<d3dRes*>(res)) != 0;
}

// A resource belongs to one manager at a time: joining this one leaves the other.
bool d3dResManager::Register(d3dRes* res) {
    // Leaving the old manager first keeps the resource in only one set.
    if (res && res->manager_ && res->manager_ != this) res->manager_->Unregister(res);
    const bool inserted = res && resources_.insert(res).second;
    if (res) res->manager_ = this;
    UpdateTotals();
    return inserted;
}

bool d3dResManager::Unregister(d3dRes* res) {
    const bool erased = resources_.erase(res) != 0;
    if (erased) res->manager_ = nullptr;
    UpdateTotals();
    return erased;
}

void d3dResManager::Clear() {
    ReleaseAll();
    // Clearing manager_ stops later resource destructors from calling back into this manager.
    for (d3dRes* res : resources_) res->manager_ = nullptr;
    resources_.clear();
}

// Each pass walks a copy: a resource may register or unregister others while it works.
void d3dResManager::CreateAll() {
    const std::vector<d3dRes*> all(resources_.begin(), resources_.end());
    for (d3dRes* res : all) {
        if (Contains(res)) (void)res->Create();
    }
}

void d3dResManager::BackupAll() {
    const std::vector<d3dRes*> all(resources_.begin(), resources_.end());
    for (d3dRes* res : all) {
        if (Contains(res)) res->Backup();
    }
}

void d3dResManager::ReleaseAll() {
    const std::vector<d3dRes*> all(resources_.begin(), resources_.end());
    for (d3dRes* res : all) {
        if (Contains(res)) res->Release();
    }
}

void d3dResManager::UpdateTotals() {
    OnTotalsChanged();
}

u64 d3dResManager::TotalMemorySize() const {
    u64 total = 0;
    for (const d3dRes* res : resources_) total += res->MemorySize();
    return total;
}

d3dResManager& GetD3dResManager() {
    // The manager is never destroyed, so resources torn down at exit still reach a live object.
    static d3dResManager* const manager = new d3dResManager;
    return *manager;
}

}  // namespace vosk
