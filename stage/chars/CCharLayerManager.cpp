/*
 * Keeps the stage's character layers and motion pictures in one map keyed by the absolute value of
 * the script id, so an id and its negative name the same layer and the sign only decides whether a
 * new layer is composited or held out. Creating, loading or storing under an id first makes room,
 * erasing what stands at that key with the layers naming it as parent, or the whole stage for key
 * 0. Moves and placements can carry those children along, and the per-frame calls advance frame
 * animations, motions and moves. SaveLines and RestoreFromLines turn the map into one state line
 * per key and back.
 */
#include "stage/CCharLayerManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "graphics/GraphicsClock.h"
#include "graphics/layers/CLayerManager.h"

namespace vosk {

namespace {

// Folds an id to its non-negative map key: -5 and 5 both give 5. INT32_MIN, whose negation would
// overflow, maps to INT32_MAX.
i32 Key(i32 id) {
    return id == INT32_MIN ? INT32_MAX : id < 0 ? -id : id;
}

// The child list of an id: the other layers following its key that take part in the
// composition for a non-negative id, the ones held out of it for a negative one.
bool InChildList(i32 id, i32 key, const CCharLayer& layer) {
    // The layer standing at the id's own key is never its own child, even if its parent field
    // names that key.
    return key != Key(id) && layer.GetParent() == Key(id) && layer.IsAvailable() == (id >= 0);
}

}  // namespace

// Without a given layer manager the global one from GetLayerManager is used, and the records of
// layers made here are added to it.
CCharLayerManager::CCharLayerManager(CLayerManager* layers)
    : compositor_(layers ? *layers : GetLayerManager()) {}

CCharLayerManager::~CCharLayerManager() = default;

MotionPlayback CCharLayerManager::Playback() const {
    return playbackSource_ ? playbackSource_() : MotionPlayback{};
}

// Every layer entering the map gets the shared stage source and the current freeze flag, so a
// layer added after Freeze starts excluded.
void CCharLayerManager::Adopt(CCharLayer& layer) {
    layer.SetStageSource(&stageSource_);
    layer.SetExcluded(excludeNew_);
}

CMMV* CCharLayerManager::FindMotion(i32 id) const {
    // Looks the id up as given, not through Key; IsMotionPlaying calls it only for non-negative
    // ids, where the two agree.
    const auto it = layers_.find(id);
    if (it == layers_.end() || !it->second->IsMotion()) return nullptr;
    return static_cast<CMMV*>(it->second.get());
}

std::vector<std::string> CCharLayerManager::LoadMotion(i32 id, const std::string& name) {
    std::unique_ptr<CMMV> motion = CMMV::CreateOrUpdate(compositor_, name, id, kCharPictureSlot);
    // The problems are copied before the motion is moved into the map; a motion that failed to
    // load is stored anyway.
    std::vector<std::string> problems = motion->LoadProblems();
    ClearId(id, std::move(motion));
    return problems;
}

bool CCharLayerManager::ResizeLayer(i32 id, i32 w, i32 h) {
    CCharLayer* layer = FindById(id);
    return layer && !layer->IsMotion() && layer->Resize(w, h);
}

void CCharLayerManager::Freeze(ImageSurface* background) {
    // Set before the early return, so even without a background every later layer starts excluded,
    // while the present layers stay in the map.
    excludeNew_ = true;
    if (!background) return;
    std::multimap<i32, const LayerEntry*> shown;
    for (auto& [key, layer] : layers_)
        if (layer->CollectBounds(shown) > 0) layer->SetExcluded(true);
    // The multimap iterates in ascending priority, so lower records are drawn first and higher
    // ones land on top of them.
    for (const auto& [priority, record] : shown) {
        const ImageSurface* picture = record->GetDrawSurface();
        if (picture)
            DrawLayerBlended(background, picture, record->sourceRect, record->position, *record);
    }
    // What the layers showed now lives only in the background picture; the screen is invalidated
    // and every layer dropped.
    compositor_.InvalidateAll();
    layers_.clear();
}

std::map<i32, std::unique_ptr<CCharLayer>>::const_iterator CCharLayerManager::Find(i32 id) const {
    return layers_.find(Key(id));
}

CCharLayer* CCharLayerManager::FindById(i32 id) const {
    const auto it = Find(id);
    return it == layers_.end() ? nullptr : it->second.get();
}

CCharLayer* CCharLayerManager::FindLayerBySerial(u32 serial) const {
    for (const auto& [key, layer] : layers_)
        if (layer->GetSerial() == serial) return layer.get();
    return nullptr;
}

CharacterPartHost* CCharLayerManager::FindBySerial(u32 serial) {
    return FindLayerBySerial(serial);
}

void CCharLayerManager::ChangeId(CCharLayer* layer, i32 id) {
    // The layer leaves the map before the target key is cleared, so if it already stands at that
    // key it is not destroyed and its children stay; only another layer there goes, with its
    // children. A pointer not in the map changes nothing.
    const i32 key = Key(id);
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if (it->second.get() != layer) continue;
        std::unique_ptr<CCharLayer> held = std::move(it->second);
        layers_.erase(it);
        EraseStanding(key);
        held->SetOrder(MainPriority(key));
        held->SetId(key);
        layers_[key] = std::move(held);
        return;
    }
}

void CCharLayerManager::Erase(i32 key) {
    layers_.erase(key);
}

void CCharLayerManager::EraseWithChildren(i32 key) {
    // Keys are gathered first because erasing would invalidate the loop's iterator; only direct
    // children, the layers whose parent is key, go along.
    std::vector<i32> doomed{key};
    for (const auto& [other, layer] : layers_)
        if (other != key && layer->GetParent() == key) doomed.push_back(other);
    for (const i32 k : doomed) Erase(k);
}

void CCharLayerManager::EraseStanding(i32 key) {
    // Children go with their parent, not with its key: a child loaded before its parent, or
    // restored before it (a saved game's lines come back in key order), waits for it there.
    if (layers_.count(key)) EraseWithChildren(key);
}

void CCharLayerManager::MakeRoom(i32 id) {
    // The id 0 (also what an "@" id reads as) makes room by clearing the whole stage.
    if (Key(id) == 0)
        ClearCharLayers(0, 0, false);
    else
        EraseStanding(Key(id));
}

CCharLayer* CCharLayerManager::CreateCharLayer(i32 id) {
    MakeRoom(id);
    return AddCharLayer(id);
}

CCharLayer* CCharLayerManager::AddCharLayer(i32 id) {
    const i32 key = Key(id);
    auto layer = std::make_unique<CCharLayer>(key, compositor_);
    Adopt(*layer);
    for (LayerEntry* record : {&layer->Main(), &layer->Overlay()}) {
        // A negative id keeps both records out of the composition; both start hidden.
        record->composited = id >= 0;
        record->visible = false;
    }
    layer->Main().priority = MainPriority(key);
    layer->Overlay().priority = OverlayPriority(key);
    compositor_.AddLayer(&layer->Main());
    compositor_.AddLayer(&layer->Overlay());
    layer->SetPartOrder(IdPriority(101, key), false);
    CCharLayer* made = layer.get();
    layers_[key] = std::move(layer);
    return made;
}

bool CCharLayerManager::LoadChar(i32 id, const std::string& image, const std::string& overlay,
                                 const std::string& third) {
    CCharLayer* layer = CreateCharLayer(id);
    // On failure the layer made by CreateCharLayer stays in the map, and whatever stood at the key
    // before is already gone.
    if (!layer->LoadImages(image, overlay, third)) {
        std::fprintf(stderr, "char: cannot load picture \"%s\"\n", image.c_str());
        return false;
    }
    return true;
}

void CCharLayerManager::ClearCharLayers(i32 first, i32 last, bool motionsOnly) {
    if (first == 0) {
        for (auto it = layers_.begin(); it != layers_.end();)
            it = (!motionsOnly || it->second->IsMotion()) ? layers_.erase(it) : std::next(it);
        return;
    }
    // A last of 0 means the single key of first, and the order of the ends does not matter: first
    // -7 and last 3 clear keys 3 to 7.
    i32 low = Key(first), high = last == 0 ? low : Key(last);
    if (low > high) std::swap(low, high);
    // The keys held in the range, not every number of it: a script may name a huge range.
    std::vector<i32> doomed;
    for (auto it = layers_.lower_bound(low); it != layers_.end() && it->first <= high; ++it)
        if (!motionsOnly || it->second->IsMotion()) doomed.push_back(it->first);
    for (const i32 key : doomed) {
        // Clearing motions only leaves their children; a full clear also takes children whose keys
        // lie outside the range.
        if (motionsOnly)
            Erase(key);
        else
            EraseWithChildren(key);
    }
}

void CCharLayerManager::ClearLayerAndChildren(i32 id) {
    EraseStanding(Key(id));
}

void CCharLayerManager::ClearId(i32 id, std::unique_ptr<CCharLayer> layer) {
    MakeRoom(id);
    Store(id, std::move(layer));
}

// A null layer is ignored; otherwise the layer takes the folded key as its id and replaces,
// destroying, any layer stored there.
void CCharLayerManager::Store(i32 id, std::unique_ptr<CCharLayer> layer) {
    if (!layer) return;
    Adopt(*layer);
    layer->SetId(Key(id));
    layers_[Key(id)] = std::move(layer);
}

void CCharLayerManager::MoveLayer(i32 id, const CCharLayer::Move& move) {
    const u32 now = GetGraphicsClock().Ticks();
    // A negative id gives every layer, motions included, the same move, and no child follows
    // separately.
    if (id < 0) {
        for (auto& [key, layer] : layers_) {
            layer->ShowMain();
            StartMove(*layer, move, now);
        }
        return;
    }
    CCharLayer* layer = FindById(id);
    if (!layer) return;
    layer->ShowMain();
    // The position is read before the move starts, so the displacement is measured from where the
    // layer stood: at (100, 50), an absolute move to (160, 80) gives 60 and 30.
    const Point from = layer->GetPosition();
    StartMove(*layer, move, now);
    const i32 dx = move.relative ? move.x : move.x - from.x;
    const i32 dy = move.relative ? move.y : move.y - from.y;
    // Children follow only a move along both axes; a move along one axis leaves them.
    if (dx == 0 || dy == 0) return;
    // Children get that displacement as a relative move with blocking cleared, started on the same
    // tick.
    CCharLayer::Move follow = move;
    follow.x = dx, follow.y = dy, follow.relative = true, follow.blocking = false;
    for (auto& [key, child] : layers_)
        if (InChildList(id, key, *child)) StartMove(*child, follow, now);
}

void CCharLayerManager::StartMove(CCharLayer& layer, const CCharLayer::Move& move, u32 now) const {
    layer.StartMove(move, now);
    // When the timing hook is set and answers false, the move jumps straight to its end.
    if (moveTiming_ && !moveTiming_()) layer.FinishMove();
}

void CCharLayerManager::ShowById(i32 id, i32 x, i32 y, bool moveChildren) {
    CCharLayer* layer = FindById(id);
    if (!layer) return;
    // The offset is taken before ShowAt changes the position; a non-negative id carries its
    // available children, a negative one its held-out children.
    const i32 dx = x - layer->GetX(), dy = y - layer->GetY();
    layer->ShowAt(x, y);
    if (!moveChildren) return;
    for (auto& [key, child] : layers_)
        if (InChildList(id, key, *child)) child->ShowAt(child->GetX() + dx, child->GetY() + dy);
}

void CCharLayerManager::SetOrder(i32 id, i32 n) {
    CCharLayer* layer = FindById(id);
    if (!layer) return;
    layer->ShowMain();
    // The order number is used as given, not folded through Key, and the compositor is re-sorted
    // for the new priorities.
    layer->SetOrder(MainPriority(n));
    layer->Overlay().priority = OverlayPriority(n);
    compositor_.SortLayers();
}

void CCharLayerManager::Keep(i32 first, i32 last) {
    if (first == 0) {
        for (auto& [key, layer] : layers_) layer->SetKeep(true);
        return;
    }
    i32 low = Key(first), high = last == 0 ? low : Key(last);
    if (low > high) std::swap(low, high);
    // Marks the keys in the range and any layer whose parent key lies in it, whether or not that
    // parent is present.
    for (auto& [key, layer] : layers_)
        if ((key >= low && key <= high) ||
            (layer->GetParent() >= low && layer->GetParent() <= high))
            layer->SetKeep(true);
}

// Returns true when any layer's UpdateMove returned true; the report callback gets the key of each
// motion whose counted loops ended on this update.
bool CCharLayerManager::UpdateAll(const MotionEndReport& report) {
    const GraphicsClock& clock = GetGraphicsClock();
    const u32 interval = Playback().stepInterval;
    bool blocking = false;
    for (auto& [key, layer] : layers_) {
        if (!layer->IsMotion())
            layer->UpdateFrameAnimation(clock.Ticks(), clock.MsPerTick());
        else if (static_cast<CMMV&>(*layer).UpdateMotions(false, interval) && report)
            report(key);
        if (layer->IsMoving() && layer->UpdateMove(clock.Ticks())) blocking = true;
    }
    return blocking;
}

void CCharLayerManager::FinishAllMoves() {
    for (auto& [key, layer] : layers_) layer->FinishMove();
}

bool CCharLayerManager::IsAnyBlockingMove() const {
    for (const auto& [key, layer] : layers_)
        if (layer->IsMoveBlocking()) return true;
    return false;
}

bool CCharLayerManager::IsAnyMoving() const {
    for (const auto& [key, layer] : layers_)
        if (layer->IsMoving()) return true;
    return false;
}

bool CCharLayerManager::IsMotionPlaying(i32 id) const {
    if (id >= 0) {
        const CMMV* motion = FindMotion(id);
        return motion && motion->IsPlaying();
    }
    for (const auto& [key, layer] : layers_)
        if (layer->IsMotion() && static_cast<const CMMV&>(*layer).IsPlaying()) return true;
    return false;
}

void CCharLayerManager::UpdateMotions() {
    const MotionPlayback playback = Playback();
    for (auto& [key, layer] : layers_) {
        if (!layer->IsMotion()) continue;
        CMMV& motion = static_cast<CMMV&>(*layer);
        // With animation on, Play leaves a motion already playing running; with it off, each
        // motion stops on its last frame.
        if (playback.animation)
            motion.Play(false, playback);
        else
            motion.Pause(true);
    }
}

void CCharLayerManager::ComposeAll() {
    for (auto& [key, layer] : layers_) layer->ComposeParts();
}

void CCharLayerManager::SyncAnimaters() {
    // Motions, held-out layers and those whose definition is held out stay; an available layer
    // marked kept survives one pass as a held-out layer with its keep flag cleared, and any other
    // available layer is erased.
    for (auto it = layers_.begin(); it != layers_.end();) {
        CCharLayer& layer = *it->second;
        if (layer.IsMotion() || !layer.IsAvailable() || layer.IsDefinitionHeldOut()) {
            ++it;
        } else if (layer.GetKeep()) {
            layer.SetKeep(false);
            layer.SetAvailable(false);
            layer.MarkAnimatersUndrawn();
            ++it;
        } else {
            it = layers_.erase(it);
        }
    }
}

void CCharLayerManager::CollectLayers() {
    for (auto& [key, layer] : layers_) {
        if (layer->IsAvailable())
            layer->SetAvailable(false);
        else
            layer->BringIn();
    }
}

void CCharLayerManager::CollectLayers2() {
    for (auto& [key, layer] : layers_)
        if (layer->Main().lookUpBySerial && !layer->IsAvailable()) layer->BringIn();
}

void CCharLayerManager::SaveLines(std::map<i32, std::string>& lines) const {
    // Layers that give an empty state line, such as a motion that failed to load, are not saved.
    lines.clear();
    for (const auto& [key, layer] : layers_) {
        std::string line = layer->GetStateLine();
        // A layer held out of the composition is saved under the negative key, which the
        // restore reads as a negative script id.
        const bool heldOut = !layer->IsMotion() && !layer->IsAvailable();
        if (!line.empty()) lines[heldOut ? -key : key] = std::move(line);
    }
}

void CCharLayerManager::RestoreFromLines(const std::map<i32, std::string>& lines) {
    // Every layer goes first; the map hands the lines back in ascending key order, negative keys
    // before positive ones.
    layers_.clear();
    for (const auto& [key, line] : lines) {
        // A motion line starts with "M" and a tab; the fields after those two characters are the
        // ones the motion's GetStateLine wrote.
        if (line.size() >= 2 && line[0] == 'M') {
            std::unique_ptr<CMMV> motion =
                CMMV::FromStateFields(compositor_, line.substr(2), Playback());
            // Restoring puts back what was saved: a motion picture under the key 0 does not
            // clear the layers restored before it.
            if (motion) {
                EraseStanding(Key(key));
                Store(key, std::move(motion));
            } else
                std::fprintf(stderr, "char: motion line of %d refused\n", key);
            continue;
        }
        if (line.size() < 2 || line[0] != 'C') {
            std::fprintf(stderr, "char: state line of %d skipped\n", key);
            continue;
        }
        // The layer's availability comes from the sign of the key it was saved under. As for a
        // motion picture, a layer under the key 0 does not clear the ones restored before it.
        EraseStanding(Key(key));
        CCharLayer* layer = AddCharLayer(key);
        if (!layer->RestoreState(line.substr(2), true)) {
            std::fprintf(stderr, "char: state line of %d refused\n", key);
            // The layer goes rather than stand empty at the screen's top-left corner: its
            // children stay where they were saved, and a later "pos" or move of its id does not
            // carry them by the distance from that corner as if their parent stood there.
            Erase(Key(key));
        }
    }
}

}  // namespace vosk
