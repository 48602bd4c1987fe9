/*
 * Keeps loaded pictures in a vector of owned slots where index 0 is the most recently used: every
 * hit or successful load is rotated to the front, so the last slot is the one evicted. Load checks
 * for a reader, tries Find, takes a slot from FreeSlot, opens the named entry in the reader and
 * hands the new surface to LoadPicture. A failed load empties that slot again.
 */
#include "graphics/pictures/SurfaceCache.h"

#include <algorithm>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {

SurfaceCache::SurfaceCache(i32 count) {
    Reset(count);
}

SurfaceCache::~SurfaceCache() = default;

void SurfaceCache::Reset(i32 count) {
    slots_.clear();
    // A count of 0 or less (from the settings) still needs one slot to load into.
    slots_.resize(static_cast<size_t>(std::max(count, 1)));
}

void SurfaceCache::DestroyAll() {
    for (auto& slot : slots_) slot.reset();
}

const ImageSurface* SurfaceCache::SlotAt(i32 index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
}

i32 SurfaceCache::IndexOf(const std::string& name) const {
    for (i32 i = 0; i < Count(); ++i) {
        const auto& slot = slots_[static_cast<size_t>(i)];
        if (slot && slot->GetName() == name) return i;
    }
    return -1;
}

void SurfaceCache::MoveToFront(i32 index) {
    if (index <= 0 || index >= Count()) return;
    // Only the range up to the chosen slot turns: with slots A B C D and index 2 the order becomes
    // C A B D. Index 0 or an index out of range leaves the order as it is.
    std::rotate(slots_.begin(), slots_.begin() + index, slots_.begin() + index + 1);
}

i32 SurfaceCache::FreeSlot() {
    for (i32 i = 0; i < Count(); ++i)
        if (!slots_[static_cast<size_t>(i)]) return i;
    // Every slot is full here, so the last (least recently used) surface is destroyed and its
    // empty slot is rotated to index 0. With a single slot, last is 0 and the rotation does
    // nothing.
    const i32 last = Count() - 1;
    slots_[static_cast<size_t>(last)].reset();
    MoveToFront(last);
    return 0;
}

ImageSurface* SurfaceCache::Find(const std::string& name) {
    const i32 index = IndexOf(name);
    if (index < 0) return nullptr;
    MoveToFront(index);
    return slots_.front().get();
}

ImageSurface* SurfaceCache::Load(const std::string& name, bool withAlpha, std::string* why) {
    if (!reader_) {
        if (why) *why = DescribeFailure({"", "no archive is open"});
        return nullptr;
    }
    if (ImageSurface* cached = Find(name)) return cached;
    const i32 index = FreeSlot();
    auto& slot = slots_[static_cast<size_t>(index)];
    // The surface is placed in its slot before loading, so LoadPicture fills the cached object
    // itself. When a load fails after an eviction, the evicted surface stays gone.
    slot = std::make_unique<ImageSurface>();
    const bool opened = reader_->OpenEntry(name);
    // A failed open fills `why` here. When LoadPicture fails, it is left to LoadPicture to fill
    // `why`.
    if (!opened && why) *why = DescribeFailure(reader_->LastFailure());
    if (!opened || !LoadPicture(slot.get(), reader_, withAlpha, why)) {
        slot.reset();
        return nullptr;
    }
    // The name is set only after a successful load, so IndexOf can never find a slot whose load
    // failed.
    slot->SetName(name);
    // A slot that was already empty may sit at any index, so it is moved to the front like a cache
    // hit.
    MoveToFront(index);
    return slots_.front().get();
}

ImageSurface* SurfaceCache::LoadByName(const char* name, bool withAlpha) {
    return name ? Load(std::string(name), withAlpha) : nullptr;
}

}  // namespace vosk
