#pragma once
// The cut-in pictures a script loads by name and shows above the whole stage, one at a time, on
// a layer of their own. The engine owns one set, releases it when a script changes and hides the
// layer while the backlog is open. A picture is never freed while the layer still shows it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

class CLayerManager;

class CutinImage {
  public:
    static constexpr i32 kPriority = 1980100;
    // Loads a named picture into a surface; false when it cannot be read.
    using Loader = std::function<bool(ImageSurface&, const std::string&)>;

    // Null layers: nothing is ever shown. An empty loader reads the second "bg" archive.
    explicit CutinImage(CLayerManager* layers = nullptr, Loader loader = {});
    ~CutinImage();
    CutinImage(const CutinImage&) = delete;
    CutinImage& operator=(const CutinImage&) = delete;

    // Loads the picture; an older one of the same name is released (hidden first when shown).
    // False, and nothing changes, when it cannot be read.
    [[nodiscard]] bool Load(const std::string& name);
    bool IsPresent(const std::string& name) const { return images_.count(name) != 0; }
    // Shows a loaded picture; a name not loaded does nothing.
    void Present(const std::string& name);
    void HideCurrent();
    void Release(const std::string& name);
    // Hides the layer and frees every picture.
    void ReleaseAll();
    // Keeps the surface under the name, releasing a held picture of that name first.
    void Insert(const std::string& name, std::unique_ptr<ImageSurface> surface);
    // Shows or hides the layer; nothing while it holds no picture.
    void SetVisible(bool on);
    bool IsVisible() const;
    const std::string& Current() const { return current_; }

  private:
    CLayerManager* layers_;
    Loader loader_;
    LayerEntry layer_;
    std::map<std::string, std::unique_ptr<ImageSurface>> images_;
    std::string current_;
};

}  // namespace vosk
