/*
 * Builds a panel's surface from one of four sources (a blank size, a file, an archive picture or a
 * copy), then places it on its own layer. The default constructor builds nothing and lists no
 * layer. Every source constructor calls Place even when loading failed, so the layer is listed
 * over whatever surface resulted.
 */
#include "ui/GUIPanel.h"

#include <algorithm>
#include <filesystem>

#include "core/StandardFileReader.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {
namespace {

CLayerManager* OrGlobal(CLayerManager* layers) {
    return layers ? layers : &GetLayerManager();
}

}  // namespace

GUIPanel::GUIPanel(CLayerManager* layers) : layers_(OrGlobal(layers)), visible_(false) {}

GUIPanel::GUIPanel(i32 width, i32 height, i32 priority, CLayerManager* layers)
    : layers_(OrGlobal(layers)) {
    if (surface_.Create(width, height, 32)) surface_.Clear();
    Place(priority);
}

GUIPanel::GUIPanel(const std::string& path, i32 priority, CLayerManager* layers)
    : layers_(OrGlobal(layers)) {
    const std::filesystem::path file(path);
    // The reader is rooted at the file's directory and opens the entry by its bare file name.
    StandardFileReader reader(file.parent_path().string().c_str());
    if (reader.OpenEntry(file.filename().string())) {
        if (LoadPicture(&surface_, &reader, true)) surface_.SetName(file.filename().string());
        (void)reader.CloseEntry();
    }
    Place(priority);
}

GUIPanel::GUIPanel(int archiveSlot, const std::string& name, i32 priority, CLayerManager* layers)
    : layers_(OrGlobal(layers)) {
    (void)LoadPictureFromArchive(&surface_, archiveSlot, name, true);
    Place(priority);
}

GUIPanel::GUIPanel(const ImageSurface* surface, i32 priority, CLayerManager* layers)
    : layers_(OrGlobal(layers)) {
    (void)surface_.CopyFrom(surface);
    Place(priority);
}

GUIPanel::~GUIPanel() {
    layers_->RemoveLayer(&layer_);
}

void GUIPanel::Place(i32 priority) {
    layer_.AttachSurface(&surface_, true);
    // Integer halves of the spare room: a surface 100 pixels narrower than the screen starts 50
    // in, and a larger one gets a negative offset.
    const Point centre{(ImageSurface::kScreenWidth - surface_.GetWidth()) / 2,
                       (ImageSurface::kScreenHeight - surface_.GetHeight()) / 2};
    layer_.SetPosition(&centre);
    layer_.priority = priority;
    layer_.visible = visible_;
    layer_.opacity = std::clamp(opacity_, 0, 255);
    // Blended with its opacity and alpha, as a panel over the scene.
    layer_.scaled = true;
    layers_->AddLayer(&layer_);
    Tick();
}

void GUIPanel::SetVisible(bool visible) {
    visible_ = visible;
    // A layer already in a manager goes through that manager so the change is redrawn; otherwise
    // only the flag is set, and Place copies it when the layer is listed.
    if (layer_.Manager())
        layers_->SetVisible(&layer_, visible);
    else
        layer_.visible = visible;
}

}  // namespace vosk
