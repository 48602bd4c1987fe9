#pragma once
// A motion picture: an ".mmv" file's tracks played at 60 frames per second on the game clock.
// It is kept, saved and cleared like a character layer, but draws nothing through its own two
// records: every track lists a record of its own while the current frame lies in its span.
#include <memory>
#include <string>
#include <vector>

#include "core/MmvFile.h"
#include "stage/chars/CCharLayer.h"

namespace vosk {

class CMMV;

// What the settings say about motion pictures.
struct MotionPlayback {
    // Off: a motion picture shows its last frame instead of playing.
    bool animation = true;
    // Ticks between steps (at least 1).
    u32 stepInterval = 1;
};

// One loaded picture of the file; holds none when the file named none or it failed to load.
struct MMVres {
    std::unique_ptr<ImageSurface> image;
};

// One track and the compositor record it shows while its span runs.
class MMVMotion {
  public:
    MMVMotion(CMMV& owner, const MmvTrack& track) : owner_(owner), track_(track) {}
    ~MMVMotion() { Detach(); }
    MMVMotion(const MMVMotion&) = delete;
    MMVMotion& operator=(const MMVMotion&) = delete;

    void Evaluate(u32 frame, Point origin);
    void SetOpacity(i32 motionOpacity);
    void SetExcluded(bool excluded);
    // The record while attached, else null.
    LayerEntry* Record() const { return record_.get(); }
    const MmvTrack& Track() const { return track_; }

  private:
    [[nodiscard]] bool Attach();
    void Detach();
    void ShowImage(double t, Point at);
    void ShowBox(double t, Point at);

    CMMV& owner_;
    MmvTrack track_;
    std::unique_ptr<LayerEntry> record_;
    std::unique_ptr<ImageSurface> box_, scaled_;
    i32 trackOpacity_ = 255;
};

class CMMV : public CCharLayer {
  public:
    explicit CMMV(CLayerManager& compositor);
    ~CMMV() override;

    // A new motion picture of script id `id` with the file loaded (an unloaded one when the file
    // is missing or bad: the script sees no error).
    static std::unique_ptr<CMMV> CreateOrUpdate(CLayerManager& compositor, const std::string& name,
                                                i32 id, i32 slot);
    // From the fields of a saved "M" line (tag dropped); null when fewer than 8. One saved while
    // playing plays again as `playback` allows.
    static std::unique_ptr<CMMV> FromStateFields(CLayerManager& compositor,
                                                 const std::string& fields,
                                                 const MotionPlayback& playback);

    // The file of a motion picture named "op\wave" is "op\wave\wave.mmv", its pictures beside it.
    [[nodiscard]] bool LoadMmv(const std::string& name, i32 id, i32 slot);
    // The same from the file's bytes; pictures come from `slot`.
    [[nodiscard]] bool LoadFromBytes(const std::string& name, const u8* data, size_t size,
                                     i32 slot);
    void Unload();

    bool IsMotion() const override { return true; }
    void ShowAt(i32 x, i32 y) override;
    void Place(i32 x, i32 y) override;
    bool SetAlpha(i32 alpha) override;
    void SetExcluded(bool excluded) override;
    i32 CollectBounds(std::multimap<i32, const LayerEntry*>& records) const override;
    std::string GetStateLine() const override;

    void Play(bool force, const MotionPlayback& playback);
    void Pause(bool keepEnd);
    // One step on the clock; true when the last loop ended in this call.
    bool UpdateMotions(bool force, u32 stepInterval);
    // 0 back to the start, 1 play, 2 the last frame.
    void SetPlayMode(i32 mode, const MotionPlayback& playback);
    void SetLoop(i32 count) { loop_ = count; }

    bool IsLoaded() const { return loaded_; }
    bool IsPlaying() const { return playing_; }
    u32 GetLength() const { return length_; }
    i32 GetPosition() const { return position_; }
    i32 GetBasePriority() const { return basePriority_; }
    i32 GetOpacity() const { return opacity_; }
    bool IsMotionExcluded() const { return excluded_; }
    CLayerManager& Compositor() const { return layers_; }
    // The picture of a resource index; null when out of range or not loaded.
    ImageSurface* GetResource(i32 index) const;
    const std::vector<std::unique_ptr<MMVMotion>>& Motions() const { return motions_; }
    // What the loads met that cannot be shown (the file, a picture, a track), one line each.
    const std::vector<std::string>& LoadProblems() const { return problems_; }

  private:
    void Evaluate(u32 frame);
    // Logged and kept for LoadProblems.
    void Note(const std::string& problem);

    bool loaded_ = false, playing_ = false, excluded_ = false;
    i32 loop_ = 1;
    i32 opacity_ = 255;
    u32 length_ = 0;
    i64 lastFrame_ = -1;
    u32 stepClock_ = 0;
    i64 carried_ = 0;
    i32 position_ = -1;
    Point origin_;
    std::string fileName_;
    i32 motionId_ = 0, slot_ = kCharPictureSlot;
    i32 basePriority_ = 100;
    std::vector<MMVres> resources_;
    std::vector<std::unique_ptr<MMVMotion>> motions_;
    std::vector<std::string> problems_;
};

}  // namespace vosk
