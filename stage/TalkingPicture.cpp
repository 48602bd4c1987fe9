/*
 * Shows a portrait on its own layer, with eyes and mouths from its definition file animated over
 * it. Open loads and places the picture, then reads the definition through Take into per-group eye
 * and lip animators, storing other frames by name. Update then steps blinking and lip movement
 * once per frame. After each step, ComposeParts rebuilds the layer's surface from a copy of the
 * picture with every part's current frame drawn in, unless the frames and offsets match the last
 * composition. Close stops the voice and drops everything, so the object can be opened again.
 */
#include "stage/TalkingPicture.h"

#include "core/DebugLog.h"
#include "core/Saturate.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "stage/AnimaterNames.h"
#include "stage/DefinitionEntries.h"
#include "stage/VoiceLevel.h"

namespace vosk {
namespace {

i32 Aligned(i32 at, i32 size, u32 code) {
    // A picture 200 wide placed at 400 starts at 200 with kAlignEnd and at 300 with kAlignCentre;
    // any other code keeps 400.
    if (code == kAlignEnd) return at - size;
    if (code == kAlignCentre) return at - size / 2;
    return at;
}

}  // namespace

TalkingPicture::TalkingPicture(const AnimaterServices& services, TalkingVoice* voice)
    : services_(services), voice_(voice), layer_(services.layers) {}

TalkingPicture::~TalkingPicture() {
    Close();
}

bool TalkingPicture::Open(i32 slot, const std::string& name, i32 x, i32 y, i32 priority,
                          u32 alignment) {
    // Once the picture has loaded, loaded_ stays true even when the definition fails and false is
    // returned, so Close must run before another Open.
    if (loaded_) return false;
    lastCounter_ = 0;
    speaking_ = false;
    ImageSurface& picture = layer_.Picture();
    if (!LoadPictureFromArchive(&picture, slot, name, true)) return false;
    picture.SetName(name);
    layer_.Attach({Aligned(x, picture.GetWidth(), alignment >> 16),
                   Aligned(y, picture.GetHeight(), alignment & 0xFFFF)},
                  nullptr, priority);
    pictureName_ = name;
    loaded_ = true;
    const bool defined = LoadDefinition(slot, priority + 1);
    ComposeParts();
    return defined;
}

bool TalkingPicture::LoadDefinition(i32 slot, i32 partPriority) {
    const size_t dot = pictureName_.rfind('.');
    // Only the last extension is replaced: "face.png" becomes "face.ani", and a name without a dot
    // just gains ".ani".
    definitionName_ =
        (dot == std::string::npos ? pictureName_ : pictureName_.substr(0, dot)) + ".ani";
    FileReader* reader = slot >= 0 && slot <= 9 ? GetPictureArchiveReader(slot) : nullptr;
    if (!reader || !reader->OpenEntry(definitionName_)) {
        WriteDebugLog("talking picture %s: no %s\n", pictureName_.c_str(), definitionName_.c_str());
        return false;
    }
    const bool read = ReadDefinitionEntries(
        *reader, definitionName_,
        [this, partPriority](DefinitionFileEntry& entry) { Take(entry, partPriority); });
    (void)reader->CloseEntry();
    if (read) ShowRestFrames();
    return read;
}

template <class T>
T* TalkingPicture::FindOrCreate(std::map<std::string, std::unique_ptr<T>>& map,
                                const std::string& group, i32 partPriority) {
    // operator[] inserts an empty pointer for a new group, so a group's first entry creates its
    // animator at the picture's current position, and later entries add to it.
    std::unique_ptr<T>& slot = map[group];
    if (!slot) {
        slot = std::make_unique<T>(group, services_, partPriority, true, false);
        slot->SetTargetPosition(GetPosition().x, GetPosition().y);
    }
    return slot.get();
}

// An entry is "frame group": the frame name decides whether it is an eye, a mouth or neither.
void TalkingPicture::Take(DefinitionFileEntry& entry, i32 partPriority) {
    const std::string& frame = entry.part;
    // Every group is recorded, even one whose frames are plain images. A repeated plain frame name
    // replaces the earlier image.
    groups_.insert(entry.text);
    if (IsEyePartName(frame)) {
        FindOrCreate(eyes_, entry.text, partPriority)
            ->AddSequence(frame, std::move(entry.image), entry.placement);
    } else if (IsMouthPartName(frame)) {
        FindOrCreate(lips_, entry.text, partPriority)
            ->AddSequence(frame, std::move(entry.image), entry.placement);
    } else if (entry.image) {
        images_[frame] = std::move(entry.image);
    }
}

void TalkingPicture::ForEachPart(void (*step)(Animater&)) {
    for (auto& [group, eye] : eyes_) step(*eye);
    for (auto& [group, lip] : lips_) step(*lip);
}

void TalkingPicture::ShowRestFrames() {
    ForEachPart([](Animater& part) { part.ShowRestFrame(); });
}

void TalkingPicture::SetPosition(i32 x, i32 y) {
    if (!loaded_ || GetPosition() == Point{x, y}) return;
    layer_.SetPosition({x, y});
    for (auto& [group, eye] : eyes_) eye->SetTargetPosition(x, y);
    for (auto& [group, lip] : lips_) lip->SetTargetPosition(x, y);
    ForEachPart([](Animater& part) { part.Reapply(); });
}

void TalkingPicture::Draw(ImageSurface* target, bool withParts) const {
    if (!loaded_ || !target) return;
    const Point at = GetPosition();
    AlphaBlitIfAny(target, &layer_.Picture(), &at);
    if (withParts) DrawParts(target, {});
}

void TalkingPicture::DrawParts(ImageSurface* target, Point origin) const {
    for (const auto& [group, eye] : eyes_) eye->DrawPart(target, origin);
    for (const auto& [group, lip] : lips_) lip->DrawPart(target, origin);
}

std::vector<TalkingPicture::ShownPart> TalkingPicture::ShownParts() const {
    std::vector<ShownPart> shown;
    const Point origin = GetPosition();
    const auto add = [&](const Animater& part) {
        const LayerEntry* record = part.GetCurrentPart();
        if (!record) {
            // A part that shows nothing still gets an empty entry, so the list keeps one slot per
            // part and a part appearing or vanishing changes the comparison.
            shown.push_back({});
            return;
        }
        shown.push_back({record->GetDrawSurface(),
                         {SaturatingAdd(record->position.x, -i64{origin.x}),
                          SaturatingAdd(record->position.y, -i64{origin.y})}});
    };
    for (const auto& [group, eye] : eyes_) add(*eye);
    for (const auto& [group, lip] : lips_) add(*lip);
    return shown;
}

// The parts' own layers already marked the places where their frames changed; the layer's
// picture only has to be made again.
void TalkingPicture::ComposeParts() {
    if (!loaded_ || (eyes_.empty() && lips_.empty())) return;
    std::vector<ShownPart> shown = ShownParts();
    if (shown == composedParts_ && layer_.Record().GetOwnedSurface()) return;
    auto composed = std::make_unique<ImageSurface>();
    // If the copy fails, composedParts_ keeps its old value, so the next call tries again.
    if (!composed->CopyFrom(&layer_.Picture())) return;
    // Passing the picture's position maps the parts' screen places onto the copy's pixels.
    DrawParts(composed.get(), GetPosition());
    layer_.Record().SetOwnedSurface(std::move(composed));
    composedParts_ = std::move(shown);
}

bool TalkingPicture::PlayVoice(const std::string& name) {
    if (!loaded_) return false;
    // Stopping first closes the mouths and recomposes, even when the new name is empty or there is
    // no voice; in that case false is returned.
    StopVoice();
    if (name.empty() || !voice_) return false;
    speaking_ = voice_->Start(name, &levels_);
    return speaking_;
}

void TalkingPicture::StopVoice() {
    if (!loaded_) return;
    // Only a voice this picture started, while speaking_ is set, is stopped.
    if (speaking_ && voice_) voice_->Stop();
    speaking_ = false;
    ShowRestFrames();
    levels_.level = 0;
    levels_.fresh = 0;
    ComposeParts();
}

bool TalkingPicture::IsVoicePlaying() const {
    return loaded_ && speaking_ && voice_ && voice_->IsPlaying();
}

void TalkingPicture::Update(u32 clock) {
    if (!loaded_) return;
    if (speaking_ && !(voice_ && voice_->IsPlaying())) {
        speaking_ = false;
        for (auto& [group, lip] : lips_) lip->ShowRestFrame();
    }
    for (auto& [group, eye] : eyes_) eye->Update(clock);
    const VoiceLevel voice = ReadVoiceLevel(levels_);
    // Each level reading moves the lips once: a record that is not fresh, or a counter already
    // seen, is skipped.
    if (voice.fresh && voice.counter != lastCounter_) {
        for (auto& [group, lip] : lips_) lip->OnVoiceLevel(voice);
        lastCounter_ = voice.counter;
    }
    ComposeParts();
}

void TalkingPicture::Close() {
    // StopVoice runs while loaded_ is still true, so it reaches the voice and the parts before
    // they are cleared.
    StopVoice();
    images_.clear();
    eyes_.clear();
    lips_.clear();
    groups_.clear();
    composedParts_.clear();
    layer_.Close();
    pictureName_.clear();
    definitionName_.clear();
    loaded_ = false;
}

}  // namespace vosk
