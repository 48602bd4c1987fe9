/*
 * Keeps one ImageSurface and one LayerEntry together. Attach points the record at the picture and
 * lists the record with the compositor; Leave takes it out of the record's own manager. Close, and
 * the destructor through it, leave first and only then reset the record and release the picture,
 * so the compositor is never left holding a record whose picture is gone.
 */
#include "stage/PictureLayer.h"

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"

namespace vosk {

PictureLayer::PictureLayer(CLayerManager* layers, Point at) : layers_(layers) {
    record_.position = at;
}

// The load result is dropped; a failure leaves the layer empty and unlisted.
PictureLayer::PictureLayer(CLayerManager* layers, FileReader* reader, Point at) : layers_(layers) {
    record_.position = at;
    (void)Load(reader, at);
}

PictureLayer::PictureLayer(CLayerManager* layers, i32 slot, const std::string& name, Point at)
    : layers_(layers) {
    record_.position = at;
    (void)LoadFromArchive(slot, name, at);
}

PictureLayer::~PictureLayer() {
    Close();
}

void PictureLayer::Close() {
    Leave();
    record_.Init();
    picture_.Release();
}

bool PictureLayer::Load(FileReader* reader, Point at) {
    if (!reader || !LoadPicture(&picture_, reader, true)) return false;
    Attach(at);
    return true;
}

bool PictureLayer::LoadFromArchive(i32 slot, const std::string& name, Point at) {
    if (!LoadPictureFromArchive(&picture_, slot, name, true)) return false;
    Attach(at);
    return true;
}

// Asks the record's own manager, so leaving twice, or before any attach, does nothing.
void PictureLayer::Leave() {
    if (record_.Manager()) (void)record_.Manager()->RemoveLayer(&record_);
}

void PictureLayer::Attach(Point at, const ImageSurface* source, i32 priority) {
    // Leaving first keeps AddLayer from listing the record twice.
    Leave();
    if (source) {
        (void)picture_.CopyFrom(source);
        picture_.SetName(source->GetName());
    }
    record_.AttachSurface(&picture_, true);
    record_.visible = true;
    record_.position = at;
    // When a source is given its name was copied just before this, so the source's name picks the
    // blend mode.
    record_.blendMode = BlendModeFromName(picture_.GetName());
    // A picture shown by itself is cut out of its surroundings: what lies round it shows through.
    record_.scaled = true;
    record_.priority = priority;
    // Without a compositor the record keeps its fields but stays unlisted, and GetPosition then
    // gives none.
    if (layers_) (void)layers_->AddLayer(&record_);
}

bool PictureLayer::Reattach(Point at) {
    // Keeps the priority of the last attach.
    Attach(at, nullptr, record_.priority);
    return true;
}

std::optional<Point> PictureLayer::GetPosition() const {
    if (!record_.Manager()) return std::nullopt;
    return record_.position;
}

// A listed layer is moved by its manager, which composes the old and new place again; an unlisted
// one only stores the place.
void PictureLayer::SetPosition(Point at) {
    if (record_.position == at) return;
    if (record_.Manager())
        record_.Manager()->SetPosition(&record_, &at, false);
    else
        record_.position = at;
}

}  // namespace vosk
