#pragma once
// Fixtures for the device-layer tests: a captured debug output, and the texture provider
// installed for the lifetime of a test so that new 32-bit surfaces live on the device.
#include <mutex>
#include <string>
#include <vector>

#include "core/DebugLog.h"
#include "graphics/device/d3dDevice.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dTextureProvider.h"
#include "graphics/pictures/SurfaceTexture.h"
#include "support/TempDir.h"

namespace vosk::devicetest {

// Every debug line (debugger output and "log.txt" lines alike) while the object lives; the log
// file goes to a temporary folder.
class ScopedDebugCapture {
  public:
    ScopedDebugCapture() {
        SetDebugLogPath(dir_ / "log.txt");
        SetDebugOutput([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~ScopedDebugCapture() {
        SetDebugOutput({});
        SetDebugLogPath("log.txt");
    }
    ScopedDebugCapture(const ScopedDebugCapture&) = delete;
    ScopedDebugCapture& operator=(const ScopedDebugCapture&) = delete;

    bool Saw(const std::string& line) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& l : lines_)
            if (l == line) return true;
        return false;
    }
    std::string LogFile() const {
        const auto bytes = dir_.Read("log.txt");
        return std::string(bytes.begin(), bytes.end());
    }

  private:
    test::TempDir dir_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A device, its registry, and surfaces made on it while the object lives.
class ScopedDeviceSurfaces {
  public:
    explicit ScopedDeviceSurfaces(const d3dDeviceOptions& options = {})
        : device(options), provider(device, resources) {
        SetSurfaceTextureProvider(&provider);
    }
    ~ScopedDeviceSurfaces() { SetSurfaceTextureProvider(nullptr); }
    ScopedDeviceSurfaces(const ScopedDeviceSurfaces&) = delete;
    ScopedDeviceSurfaces& operator=(const ScopedDeviceSurfaces&) = delete;

    d3dDevice device;
    d3dResManager resources;
    d3dTextureProvider provider;
};

}  // namespace vosk::devicetest
