#pragma once
// A talking portrait standing by itself: one picture on its own layer with the eyes and mouths
// of its definition file ("name.ani"), blinking with the clock and moving its lips to a voice.
// It needs no stage record: it owns its animators and its owner steps it once per frame.
// The parts' own layers are listed but not composited (they only mark where a part changed):
// the portrait's layer shows a copy of the picture with the parts drawn in, made again when a
// part shows another frame, so the parts always blend exactly as the picture does.
// Main thread only; the voice's feeder thread writes only the level record.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/ImageSurface.h"
#include "sound/VoiceLevelRecord.h"
#include "stage/AnimaterServices.h"
#include "stage/EyeAnimater.h"
#include "stage/LipAnimater.h"
#include "stage/PictureLayer.h"

namespace vosk {

struct DefinitionFileEntry;

// The voice channel a talking picture speaks through; the settings (mute, volume) are its own.
class TalkingVoice {
  public:
    virtual ~TalkingVoice() = default;
    // Starts the named voice, its levels reported into `levels`; false when it did not start.
    [[nodiscard]] virtual bool Start(const std::string& name, VoiceLevelRecord* levels) = 0;
    // Stops the voice; it has stopped when this returns.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

// Where the picture goes relative to the given point: codes of the high half of the alignment
// move it left, of the low half up.
inline constexpr u32 kAlignEnd = 2;
inline constexpr u32 kAlignCentre = 3;

class TalkingPicture {
  public:
    // Both may be null: without a compositor nothing is shown, without a voice nothing speaks.
    TalkingPicture(const AnimaterServices& services, TalkingVoice* voice);
    ~TalkingPicture();
    TalkingPicture(const TalkingPicture&) = delete;
    TalkingPicture& operator=(const TalkingPicture&) = delete;

    // Loads the picture from an archive slot and places it at (x, y) moved by the alignment
    // (high 16 bits horizontal, low 16 vertical); the parts lie one priority above it. False
    // when already open, when the picture does not load, or when its definition is missing or
    // bad (the picture stays shown, with the parts read before the fault).
    [[nodiscard]] bool Open(i32 slot, const std::string& name, i32 x, i32 y, i32 priority,
                            u32 alignment);
    bool IsLoaded() const { return loaded_; }
    i32 GetWidth() const { return loaded_ ? layer_.Picture().GetWidth() : 0; }
    i32 GetHeight() const { return loaded_ ? layer_.Picture().GetHeight() : 0; }
    Point GetPosition() const { return layer_.Record().position; }
    void SetPosition(i32 x, i32 y);
    // The picture alpha-blitted at its place, then its eyes and mouths when asked.
    void Draw(ImageSurface* target, bool withParts) const;

    // Stops any voice and starts the named one; true when it started.
    [[nodiscard]] bool PlayVoice(const std::string& name);
    // Stops the voice and shows every eye and mouth at rest.
    void StopVoice();
    bool IsVoicePlaying() const;
    // Once per frame with the game clock's total: a finished voice closes the mouths, the eyes
    // blink, a new voice level moves the lips, and the layer shows the parts as they now are.
    void Update(u32 clock);
    void Close();

    const std::string& GetDefinitionName() const { return definitionName_; }
    const std::set<std::string>& Groups() const { return groups_; }
    // The frames that are neither eyes nor mouths, by frame name.
    const std::map<std::string, std::unique_ptr<ImageSurface>>& Images() const { return images_; }
    const std::map<std::string, std::unique_ptr<EyeAnimater>>& Eyes() const { return eyes_; }
    const std::map<std::string, std::unique_ptr<LipAnimater>>& Lips() const { return lips_; }

  private:
    [[nodiscard]] bool LoadDefinition(i32 slot, i32 partPriority);
    void Take(DefinitionFileEntry& entry, i32 partPriority);
    template <class T>
    T* FindOrCreate(std::map<std::string, std::unique_ptr<T>>& map, const std::string& group,
                    i32 partPriority);
    void ShowRestFrames();
    void ForEachPart(void (*step)(Animater&));
    // The parts' frames drawn into `target`, whose top-left corner lies at `origin` on screen.
    void DrawParts(ImageSurface* target, Point origin) const;
    // A part's shown frame and its place on the picture.
    struct ShownPart {
        const ImageSurface* frame = nullptr;
        Point at;
        bool operator==(const ShownPart&) const = default;
    };
    std::vector<ShownPart> ShownParts() const;
    // The layer's picture made again with the parts drawn in, when they changed since.
    void ComposeParts();

    AnimaterServices services_;
    TalkingVoice* voice_;
    bool loaded_ = false;
    std::string pictureName_;
    std::string definitionName_;
    std::map<std::string, std::unique_ptr<ImageSurface>> images_;
    std::map<std::string, std::unique_ptr<EyeAnimater>> eyes_;
    std::map<std::string, std::unique_ptr<LipAnimater>> lips_;
    std::set<std::string> groups_;
    PictureLayer layer_;
    // What the layer's picture was last composed with.
    std::vector<ShownPart> composedParts_;
    i32 lastCounter_ = 0;
    bool speaking_ = false;
    VoiceLevelRecord levels_;
};

}  // namespace vosk
