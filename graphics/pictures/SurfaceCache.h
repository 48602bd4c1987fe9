#pragma once
// A fixed number of loaded pictures in most-recently-used order (slot 0 first), found again by
// their full name (filter prefix included, exact bytes). The script engine keeps one for
// backgrounds and one for stand pictures. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/FileReader.h"
#include "core/Types.h"

namespace vosk {

class ImageSurface;

class SurfaceCache {
  public:
    explicit SurfaceCache(i32 count = 10);
    ~SurfaceCache();
    SurfaceCache(const SurfaceCache&) = delete;
    SurfaceCache& operator=(const SurfaceCache&) = delete;

    // Destroys every cached surface and makes `count` empty slots (at least one).
    void Reset(i32 count);
    // The reader pictures are read from; not owned. Null loads nothing.
    void SetReader(FileReader* reader) { reader_ = reader; }
    FileReader* GetReader() const { return reader_; }
    // Destroys every cached surface; the slots stay.
    void DestroyAll();

    // The cached surface of that name, moved to the front; null when absent.
    ImageSurface* Find(const std::string& name);
    // The cached surface of that name, or a new one loaded into the first free slot (the least
    // recently used surface is evicted first when every slot is full). Null when the picture
    // cannot be loaded; nothing of it stays, and `why`, when given, tells the archive and the
    // cause as DescribeFailure does. The cache owns the surface.
    ImageSurface* Load(const std::string& name, bool withAlpha, std::string* why = nullptr);
    ImageSurface* LoadByName(const char* name, bool withAlpha);

    i32 Count() const { return static_cast<i32>(slots_.size()); }
    // The surface in a slot, or null.
    const ImageSurface* SlotAt(i32 index) const;

  private:
    i32 IndexOf(const std::string& name) const;
    void MoveToFront(i32 index);
    i32 FreeSlot();

    std::vector<std::unique_ptr<ImageSurface>> slots_;
    FileReader* reader_ = nullptr;
};

}  // namespace vosk
