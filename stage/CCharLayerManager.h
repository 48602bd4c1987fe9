#pragma once
// The character layers of one script engine, keyed by the absolute value of their script id.
// The engine makes it on first use, steps it every frame (moves, frame sequences), asks whether
// a move holds the script, and saves and restores it as state lines. It also lets the animated
// parts of a character find their layer by serial.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/CharacterPartHost.h"
#include "stage/chars/CCharLayer.h"
#include "stage/chars/CMMV.h"

namespace vosk {

class CLayerManager;

class CCharLayerManager : public CharacterPartHosts {
  public:
    // Null: the global compositor.
    explicit CCharLayerManager(CLayerManager* layers = nullptr);
    ~CCharLayerManager() override;

    // Priorities of the layer of script id n: picture 100 + 4n, parts 101 + 4n, overlay 103 + 4n.
    // Ids come from scripts: the priorities are held to 32 bits.
    static i32 MainPriority(i32 n) { return IdPriority(100, n); }
    static i32 OverlayPriority(i32 n) { return IdPriority(103, n); }
    static i32 IdPriority(i32 base, i32 n) {
        const i64 p = base + 4 * static_cast<i64>(n);
        return static_cast<i32>(p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : p);
    }

    // Where the layers' animators live (the owner's stage record); unset: none.
    void SetStageSource(CharStageSource source) { stageSource_ = std::move(source); }
    // What the settings say about motion pictures, asked at each use; unset: play, step every
    // tick.
    void SetPlaybackSource(std::function<MotionPlayback()> source) {
        playbackSource_ = std::move(source);
    }
    MotionPlayback Playback() const;
    // Whether timed moves take their time (the screen-effect setting), asked at each move;
    // false lands every move on its target at once. Unset: they take their time.
    void SetMoveTimingSource(std::function<bool()> source) { moveTiming_ = std::move(source); }
    CLayerManager& Compositor() const { return compositor_; }

    // A new empty layer under the id, in the place of the id's layer and its children (an id
    // that holds no layer keeps its children); the id 0 takes the place of every layer.
    CCharLayer* CreateCharLayer(i32 id);
    [[nodiscard]] bool LoadChar(i32 id, const std::string& image, const std::string& overlay,
                                const std::string& third);
    CCharLayer* FindById(i32 id) const;
    // The motion picture under the id (not its absolute value), else null.
    CMMV* FindMotion(i32 id) const;
    // Loads a motion picture for the id in the place of whatever the id held (every layer for
    // the id 0); returns what the load met that cannot be shown, one line each.
    std::vector<std::string> LoadMotion(i32 id, const std::string& name);
    [[nodiscard]] bool ResizeLayer(i32 id, i32 w, i32 h);
    // Draws every shown layer into `background` (lowest priority first), then deletes them all;
    // layers made later are left out of screen captures. Null background: only the flag.
    void Freeze(ImageSurface* background);
    CharacterPartHost* FindBySerial(u32 serial) override;
    // first 0: every layer; last 0: first alone. Children of deleted layers go too.
    void ClearCharLayers(i32 first, i32 last, bool motionsOnly);
    // The layer held under the id and its children go, the id 0 as any other (an id that holds
    // no layer keeps its children).
    void ClearLayerAndChildren(i32 id);
    // Adopts a made layer under the id in the place of the id's layer and its children (an id
    // that holds no layer keeps its children); the id 0 takes the place of every layer. Null only
    // clears.
    void ClearId(i32 id, std::unique_ptr<CCharLayer> layer);
    // Negative id: every layer. Children follow only when both displacements are non-zero.
    void MoveLayer(i32 id, const CCharLayer::Move& move);
    void ShowById(i32 id, i32 x, i32 y, bool moveChildren);
    void SetOrder(i32 id, i32 n);
    // Re-keys a held layer under a new id (a layer there before goes, with its children).
    void ChangeId(CCharLayer* layer, i32 id);
    CCharLayer* FindLayerBySerial(u32 serial) const;
    void Keep(i32 first, i32 last);

    // Told the key of each motion picture whose last loop ended in a step.
    using MotionEndReport = std::function<void(i32 key)>;
    // The per-frame step; true while a blocking move runs.
    bool UpdateAll(const MotionEndReport& report = {});
    void FinishAllMoves();
    bool IsAnyBlockingMove() const;
    bool IsAnyMoving() const;
    // A negative id asks about every layer.
    bool IsMotionPlaying(i32 id) const;
    // Applies the animation setting to every motion picture: on plays, off shows the last frame.
    void UpdateMotions();
    void ComposeAll();
    // Stage clear: unkept layers go, kept ones survive once. Layers held out of the
    // composition stay, and so do those whose definition was loaded held out and that have not
    // been brought in since (a script's "available" does not bring a layer in).
    void SyncAnimaters();
    // Around a capture of the incoming stage, in pairs: every layer's records swap taking part
    // in the composition, so the layers loaded for the next stage show and the ones it clears
    // do not (kept layers are drawn either way).
    void CollectLayers();
    // After a stage clear: the layers held out of the composition (kept ones, ones loaded for
    // the next stage) come in.
    void CollectLayers2();

    // Saving: key -> state line for every layer that has one; a character layer held out of
    // the composition goes under its negative key (as its script id would be).
    void SaveLines(std::map<i32, std::string>& lines) const;
    void RestoreFromLines(const std::map<i32, std::string>& lines);
    size_t Count() const { return layers_.size(); }

  private:
    void Erase(i32 key);
    void EraseWithChildren(i32 key);
    // The layer standing under the key and its children; a key that holds no layer keeps its
    // children.
    void EraseStanding(i32 key);
    // Clears the layer standing under the id and its children; the id 0 clears every layer.
    void MakeRoom(i32 id);
    // A new empty layer stored under the id, over whatever the key held alone.
    CCharLayer* AddCharLayer(i32 id);
    std::map<i32, std::unique_ptr<CCharLayer>>::const_iterator Find(i32 id) const;

    void Adopt(CCharLayer& layer);
    // Adopts a made layer under the id (null: nothing).
    void Store(i32 id, std::unique_ptr<CCharLayer> layer);
    void StartMove(CCharLayer& layer, const CCharLayer::Move& move, u32 now) const;

    CLayerManager& compositor_;
    bool excludeNew_ = false;
    // Before the layers: they tell the stage record about their end.
    CharStageSource stageSource_;
    std::function<MotionPlayback()> playbackSource_;
    std::function<bool()> moveTiming_;
    std::map<i32, std::unique_ptr<CCharLayer>> layers_;
};

}  // namespace vosk
