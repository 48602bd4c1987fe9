/*
 * Plays a motion-picture file as a character layer: the file is read from a numbered picture
 * archive and parsed into pictures and tracks, each track an MMVMotion that adds its own record to
 * the shared compositor while the frame lies inside its span and removes it outside. The frame
 * position advances from the graphics clock at 60 frames a second, carrying the fraction of a
 * frame between updates, and either wraps for endless play or stops on the last frame after the
 * counted loops. Each drawn frame has every track interpolate position, opacity, scale or box
 * colour relative to the motion's origin.
 */
#include "stage/chars/CMMV.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/OsUtilities.h"
#include "graphics/GraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PictureLoader.h"
#include "graphics/pictures/ScaledCopy.h"
#include "stage/chars/CharStateLine.h"

namespace vosk {

namespace {

// 60 frames a second on a clock of 10 ms ticks: a frame is 1.667 ticks.
constexpr i64 kThousandthsPerFrame = 1667;

u32 Now() {
    return GetGraphicsClock().Ticks();
}

// Sums of values read from the file and given by the script, held to 32 bits.
i32 Saturated(i64 value) {
    return static_cast<i32>(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
}

// Scales one 0-255 opacity by another in 64 bits: 255 and 128 give 128, 128 and 128 give 64.
i32 ScaledOpacity(i32 a, i32 b) {
    return Saturated(static_cast<i64>(a) * b / 255);
}

// Byte index 0 is the lowest: byte 1 of 0x11223344 is 0x33.
i32 ColourByte(u32 colour, int index) {
    return static_cast<i32>((colour >> (8 * index)) & 0xFF);
}

// A track's scales are used as they stand; only a scaled copy beyond these, many screens' worth,
// is not made, and that track alone shows nothing.
constexpr double kLongestScaledSide = 16.0 * ImageSurface::kScreenWidth;
constexpr double kMostScaledPixels =
    16.0 * ImageSurface::kScreenWidth * ImageSurface::kScreenHeight;

// Why the scaled copy an image track draws from cannot be made; empty when it can (or when the
// track needs none).
std::string ScaledCopyFault(const MmvTrack& track, const ImageSurface* image) {
    const double scales[] = {track.scaleXFrom, track.scaleXTo, track.scaleYFrom, track.scaleYTo};
    // Only an image track with a picture and some scale other than 1 needs a copy; any NaN scale
    // is refused outright.
    if (track.kind != kMmvImage || !image ||
        std::all_of(std::begin(scales), std::end(scales), [](double s) { return s == 1.0; }))
        return {};
    if (std::any_of(std::begin(scales), std::end(scales), [](double s) { return std::isnan(s); }))
        return "scale not a number";
    const auto longest = [](double from, double to) {
        return std::max(std::abs(from), std::abs(to));
    };
    // Each side uses the largest magnitude over both ends, so mirrored scales count: a
    // 100-pixel-wide picture scaled from 2 to -3 needs 300 columns.
    const double width = image->GetWidth() * longest(track.scaleXFrom, track.scaleXTo);
    const double height = image->GetHeight() * longest(track.scaleYFrom, track.scaleYTo);
    // Each side is held to its own limit, and the area counts each side as at least one pixel.
    const bool fits = width <= kLongestScaledSide && height <= kLongestScaledSide &&
                      std::max(width, 1.0) * std::max(height, 1.0) <= kMostScaledPixels;
    return fits ? std::string() : "scaled copy too large";
}

// The motion picture "op\wave" lives in the folder "op\wave\" as "wave.mmv".
std::string FolderOf(const std::string& name) {
    return name + "\\";
}

// A name without a backslash is its own last part: "wave" reads as "wave\wave.mmv".
std::string FileOf(const std::string& name) {
    const size_t slash = name.rfind('\\');
    return FolderOf(name) + (slash == std::string::npos ? name : name.substr(slash + 1)) + ".mmv";
}

// Reads the whole entry in 16 KiB blocks until a read gives 0; a negative read closes the entry
// and fails, and an empty entry fails too.
bool ReadEntry(FileReader& reader, const std::string& name, std::vector<u8>& bytes) {
    if (!reader.OpenEntry(name.c_str())) return false;
    bytes.clear();
    u8 block[16384];
    for (;;) {
        const i32 got = reader.Read(block, sizeof block);
        if (got < 0) return (void)reader.CloseEntry(), false;
        if (got == 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    (void)reader.CloseEntry();
    return !bytes.empty();
}

}  // namespace

// --- one track ---

bool MMVMotion::Attach() {
    // While the record exists the call succeeds at once, so attaching happens once per stay on
    // screen.
    if (record_) return true;
    auto record = std::make_unique<LayerEntry>();
    // An image track draws straight from the owner's picture and fails without it; a box track
    // gets its own 32-bit surface as large as the bigger of its two extents, so every size between
    // them fits.
    if (track_.kind == kMmvImage) {
        ImageSurface* image = owner_.GetResource(track_.resource);
        if (!image) return false;
        record->AttachSurface(image, true);
    } else {
        const i32 w = std::max(track_.rightFrom, track_.rightTo);
        const i32 h = std::max(track_.bottomFrom, track_.bottomTo);
        if (w < 1 || h < 1) return false;
        box_ = std::make_unique<ImageSurface>(w, h, 32);
        record->AttachSurface(box_.get(), true);
        const Point at{track_.xFrom, track_.yFrom};
        record->SetPosition(&at);
    }
    record->visible = true;
    record->scaled = true;
    // The track's offset is added to the motion's base priority, held to 32 bits.
    record->priority =
        Saturated(static_cast<i64>(owner_.GetBasePriority()) + track_.priorityOffset);
    record->excluded = owner_.IsMotionExcluded();
    owner_.Compositor().AddLayer(record.get());
    record_ = std::move(record);
    return true;
}

void MMVMotion::Detach() {
    if (!record_) return;
    CLayerManager& layers = owner_.Compositor();
    // The covered area is invalidated before removal so it is redrawn without the record; a record
    // no longer in the compositor is only dropped.
    if (layers.HasLayer(record_.get())) {
        layers.InvalidateLayer(record_.get(), nullptr);
        layers.RemoveLayer(record_.get());
    }
    // The scaled copy is kept, to be reused when the track comes back on screen.
    record_.reset();
    box_.reset();
}

void MMVMotion::Evaluate(u32 frame, Point origin) {
    // A track the file got wrong shows nothing; the others play on.
    if (!track_.fault.empty()) return;
    // The span end is summed in 64 bits so start plus length cannot wrap; outside the span the
    // track leaves the compositor.
    if (frame < track_.start ||
        static_cast<u64>(frame) >= static_cast<u64>(track_.start) + track_.length) {
        Detach();
        return;
    }
    // Tracks of other kinds, and ones whose record cannot be attached, draw nothing.
    if ((track_.kind != kMmvImage && track_.kind != kMmvBox) || !Attach()) return;
    const double t = MmvTrackFraction(track_, frame);
    // LerpInt (to, from, t) runs from `from` at t = 0 to `to` at t = 1, the sum cut toward zero.
    const Point at{
        Saturated(static_cast<i64>(LerpInt(track_.xTo, track_.xFrom, t)) + origin.x),
        Saturated(static_cast<i64>(LerpInt(track_.yTo, track_.yFrom, t)) + origin.y)};
    trackOpacity_ =
        LerpInt(MmvDecodeAlpha(track_.opacityTo), MmvDecodeAlpha(track_.opacityFrom), t);
    if (track_.kind == kMmvImage)
        ShowImage(t, at);
    else
        ShowBox(t, at);
}

void MMVMotion::ShowImage(double t, Point at) {
    // Attach needed the picture, so it is present; the old area is invalidated before the record
    // changes and the new one after.
    ImageSurface* image = owner_.GetResource(track_.resource);
    CLayerManager& layers = owner_.Compositor();
    layers.InvalidateLayer(record_.get(), nullptr);
    const i32 w = image->GetWidth(), h = image->GetHeight();
    const double sx = LerpDouble(track_.scaleXFrom, track_.scaleXTo, t);
    const double sy = LerpDouble(track_.scaleYFrom, track_.scaleYTo, t);
    i32 sw = w, sh = h;
    // Scaled sizes are truncated and kept at least one pixel: a 200 x 100 picture at 1.5 and 0.5
    // becomes 300 x 50.
    if (sx != 1.0 || sy != 1.0) {
        sw = std::max(1, static_cast<i32>(w * sx));
        sh = std::max(1, static_cast<i32>(h * sy));
    }
    record_->surface = image;
    record_->sourceRect = {0, 0, w, h};
    if (sw != w || sh != h) {
        // The copy is made once, sized for the larger end of each scale or the current size if
        // bigger; later frames only clear and redraw it.
        if (!scaled_) {
            const i32 cw = static_cast<i32>(w * std::max(track_.scaleXFrom, track_.scaleXTo));
            const i32 ch = static_cast<i32>(h * std::max(track_.scaleYFrom, track_.scaleYTo));
            scaled_ = std::make_unique<ImageSurface>(std::max(cw, sw), std::max(ch, sh), 32);
        }
        const Rect into{0, 0, sw, sh};
        scaled_->Clear();
        ScaledCopy(scaled_.get(), image, &into);
        record_->surface = scaled_.get();
        record_->sourceRect = into;
    }
    layers.InvalidateLayer(record_.get(), nullptr);
    layers.SetPosition(record_.get(), &at, false);
    layers.SetOpacity(record_.get(), ScaledOpacity(owner_.GetOpacity(), trackOpacity_));
}

void MMVMotion::ShowBox(double t, Point at) {
    if (!record_->surface) return;
    auto channel = [&](int index) {
        return LerpInt(ColourByte(track_.colourTo, index), ColourByte(track_.colourFrom, index), t);
    };
    // Each colour byte is interpolated separately and masked to 0-255; the alpha byte goes through
    // MmvDecodeAlpha like the track opacity.
    const u32 red = static_cast<u32>(channel(0) & 0xFF),
              green = static_cast<u32>(channel(1) & 0xFF),
              blue = static_cast<u32>(channel(2) & 0xFF);
    const u32 alpha = static_cast<u32>(MmvDecodeAlpha(channel(3)));
    // The filled area grows or shrinks between the two extents inside the box surface, which
    // Attach sized for the larger one.
    const Rect area{0, 0, LerpInt(track_.rightTo, track_.rightFrom, t),
                    LerpInt(track_.bottomTo, track_.bottomFrom, t)};
    CLayerManager& layers = owner_.Compositor();
    layers.InvalidateLayer(record_.get(), nullptr);
    box_->Clear();
    // The fill reads its colour with red in the low byte; the motion-picture files of this
    // engine are made for the value red x 65536 + green x 256 + blue, so their first colour
    // byte shows as blue and their third as red (MmvBoxColour writes them that way).
    box_->Fill(&area, red << 16 | green << 8 | blue, alpha);
    layers.InvalidateLayer(record_.get(), nullptr);
    layers.SetPosition(record_.get(), &at, false);
}

// A detached track is left alone; the combined value is track opacity times motion opacity over
// 255.
void MMVMotion::SetOpacity(i32 motionOpacity) {
    if (record_)
        owner_.Compositor().SetOpacity(record_.get(), ScaledOpacity(trackOpacity_, motionOpacity));
}

void MMVMotion::SetExcluded(bool excluded) {
    if (record_) record_->excluded = excluded;
}

// --- the motion picture ---

CMMV::CMMV(CLayerManager& compositor) : CCharLayer(-1, compositor) {}

CMMV::~CMMV() {
    Unload();
}

std::unique_ptr<CMMV> CMMV::CreateOrUpdate(CLayerManager& compositor, const std::string& name,
                                           i32 id, i32 slot) {
    // Always returns a motion; a failed load leaves it unloaded, with its problems kept and no
    // state line to save.
    auto motion = std::make_unique<CMMV>(compositor);
    (void)motion->LoadMmv(name, id, slot);  // a file that cannot be read plays as empty
    return motion;
}

std::unique_ptr<CMMV> CMMV::FromStateFields(CLayerManager& compositor, const std::string& fields,
                                            const MotionPlayback& playback) {
    const std::vector<std::string> f = SplitCharFields(fields);
    // The fields come in the order GetStateLine writes them after "M": name, id, slot, loop, x, y,
    // play state, parent; fewer than eight refuse the line.
    if (f.size() < 8) return nullptr;
    auto motion = CreateOrUpdate(compositor, f[0], CharFieldInt(f[1], 0), CharFieldInt(f[2], 3));
    motion->SetLoop(CharFieldInt(f[3], 1));
    motion->ShowAt(CharFieldInt(f[4], 0), CharFieldInt(f[5], 0));
    // A picture saved while playing plays again, unless the animation setting is off now: then
    // it shows its last frame, as a play started with the setting off does.
    motion->SetPlayMode(CharFieldInt(f[6], 0), playback);
    motion->SetParent(CharFieldInt(f[7], -1));
    return motion;
}

bool CMMV::LoadMmv(const std::string& name, i32 id, i32 slot) {
    Unload();
    // Name, id and slot are recorded even if the load fails; the id fixes the base priority, so id
    // 2 gives 108 and id -1 gives 96.
    fileName_ = name, motionId_ = id, slot_ = slot;
    // Signed: a motion picture of a negative id is drawn beneath the character layer of id 0.
    basePriority_ = Saturated(100 + 4 * static_cast<i64>(id));
    if (slot < 0 || slot > 9) return false;
    FileReader* reader = GetPictureArchiveReader(slot);
    std::vector<u8> bytes;
    if (!reader || !ReadEntry(*reader, FileOf(name), bytes)) {
        Note("\"" + FileOf(name) + "\" cannot be read");
        return false;
    }
    return LoadFromBytes(name, bytes.data(), bytes.size(), slot);
}

bool CMMV::LoadFromBytes(const std::string& name, const u8* data, size_t size, i32 slot) {
    // Unload clears the name and problems, but not the id or base priority that LoadMmv set.
    Unload();
    fileName_ = name, slot_ = slot;
    MmvFile file;
    std::string error;
    if (!ParseMmv(data, size, file, error)) {
        Note("\"" + FileOf(name) + "\" refused: " + error);
        return false;
    }
    for (const std::string& resource : file.resources) {
        // Only resources whose name contains ".png" get a place in resources_.
        if (resource.find(".png") == std::string::npos) continue;
        MMVres res;
        res.image = std::make_unique<ImageSurface>(1, 1, 32);
        // A missing or empty picture keeps its place with no image, so GetResource gives null for
        // it and its image tracks never attach.
        if (!LoadPictureFromArchive(res.image.get(), slot, FolderOf(name) + resource, true) ||
            !res.image->GetWidth()) {
            Note("\"" + FileOf(name) + "\": picture \"" + resource + "\" missing");
            res.image.reset();
        }
        resources_.push_back(std::move(res));
    }
    for (size_t i = 0; i < file.tracks.size(); ++i) {
        MmvTrack& track = file.tracks[i];
        // A fault from the parser stands; otherwise the scaled-copy check may set one. Faulty
        // tracks still get an MMVMotion, which shows nothing.
        if (track.fault.empty()) track.fault = ScaledCopyFault(track, GetResource(track.resource));
        if (!track.fault.empty())
            Note("\"" + FileOf(name) + "\" track " + std::to_string(i) + ": " + track.fault +
                 ", it shows nothing");
        motions_.push_back(std::make_unique<MMVMotion>(*this, track));
    }
    length_ = file.length;
    loaded_ = true;
    return true;
}

void CMMV::Note(const std::string& problem) {
    std::fprintf(stderr, "animation: %s\n", problem.c_str());
    problems_.push_back(problem);
}

void CMMV::Unload() {
    // Each track takes its record out of the compositor as it goes.
    motions_.clear();
    resources_.clear();
    loaded_ = false;
    fileName_.clear();
    problems_.clear();
}

ImageSurface* CMMV::GetResource(i32 index) const {
    // Out-of-range indexes, negative ones included, give null like a missing picture.
    if (index < 0 || static_cast<size_t>(index) >= resources_.size()) return nullptr;
    return resources_[static_cast<size_t>(index)].image.get();
}

void CMMV::Place(i32 x, i32 y) {
    origin_ = {x, y};
    // Moving the origin redraws the current frame at once instead of waiting for the next step.
    UpdateMotions(true, 1);
}

void CMMV::ShowAt(i32 x, i32 y) {
    Place(x, y);
    // ShowAt also records the position as the layer's X and Y, which GetStateLine saves; Place
    // alone only moves the tracks.
    SetX(x), SetY(y);
}

bool CMMV::SetAlpha(i32 alpha) {
    opacity_ = alpha;
    for (auto& motion : motions_) motion->SetOpacity(alpha);
    return true;
}

void CMMV::SetExcluded(bool excluded) {
    excluded_ = excluded;
    for (auto& motion : motions_) motion->SetExcluded(excluded);
}

i32 CMMV::CollectBounds(std::multimap<i32, const LayerEntry*>& records) const {
    i32 count = 0;
    for (const auto& motion : motions_) {
        const LayerEntry* r = motion->Record();
        // Only records that would be drawn count: present, visible, composited, with positive
        // opacity and not excluded; Freeze excludes the layer when the count is above 0.
        if (!r || !r->visible || !r->composited || r->opacity <= 0 || r->excluded) continue;
        records.emplace(r->priority, r);
        ++count;
    }
    return count;
}

std::string CMMV::GetStateLine() const {
    if (!loaded_) return {};
    // State 1 while playing, 2 when stopped at some position, 0 when the position is negative;
    // FromStateFields hands it to SetPlayMode.
    const i32 state = playing_ ? 1 : position_ >= 0 ? 2 : 0;
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%d\t%d\t%d\t%d\t%d\t%d\t%d", motionId_, slot_, loop_,
                  GetX(), GetY(), state, GetParent());
    return "M\t" + fileName_ + "\t" + numbers;
}

void CMMV::Play(bool force, const MotionPlayback& playback) {
    // With animation off and no force, the motion stops on its last frame instead of starting.
    if (!force && !playback.animation) {
        Pause(false);
        SetPlayMode(2, playback);
        return;
    }
    if (playing_) return;
    position_ = 0, playing_ = true;
    // The step clock and carried fraction restart, so frames are timed from now, and frame 0 is
    // drawn at once.
    stepClock_ = Now(), carried_ = 0;
    UpdateMotions(true, 1);
}

void CMMV::Pause(bool keepEnd) {
    playing_ = false;
    if (keepEnd) SetPlayMode(2, MotionPlayback{});
}

void CMMV::SetPlayMode(i32 mode, const MotionPlayback& playback) {
    // Mode 0 rewinds without drawing, 1 starts playing, 2 shows the last frame (0 for an empty
    // file); other values do nothing.
    if (mode == 0) {
        position_ = 0;
    } else if (mode == 1) {
        Play(false, playback);
    } else if (mode == 2) {
        position_ = length_ ? static_cast<i32>(length_ - 1) : 0;
        UpdateMotions(true, 1);
    }
}

// Returns true only when the counted loops run out; force draws the current frame whatever the
// play state and clock.
bool CMMV::UpdateMotions(bool force, u32 stepInterval) {
    if (!loaded_ || position_ < 0) return false;
    if (!force) {
        if (!playing_) return false;
        const u32 now = Now();
        const u32 elapsed = now - stepClock_;
        // Unsigned subtraction keeps elapsed right across a clock wrap; steps come no faster than
        // the interval, at least one tick.
        if (elapsed < std::max(stepInterval, 1u)) return false;
        // Elapsed ticks become thousandths: 5 ticks give 5000, so 2 frames advance and 1666 is
        // carried; one tick later 2666 gives 1 frame and 999 carried.
        const i64 a = static_cast<i64>(elapsed) * 1000 + carried_;
        const i64 ahead = static_cast<i64>(position_) + a / kThousandthsPerFrame;
        carried_ = a % kThousandthsPerFrame;
        stepClock_ = now;
        // Looping for ever: the position is kept within one round so it never overflows.
        position_ = static_cast<i32>(loop_ <= 0 && length_ ? ahead % length_
                                                           : std::min<i64>(ahead, 0x7FFFFFFF));
        // After loop rounds the motion stops on its last frame, redrawn at once, and reports the
        // end: length 50 with loop 2 stops when the position reaches 100.
        if (loop_ > 0 && static_cast<i64>(position_) >= static_cast<i64>(length_) * loop_) {
            Pause(false);
            position_ = length_ ? static_cast<i32>(length_ - 1) : 0;
            UpdateMotions(true, 1);
            return true;
        }
    }
    // A file without tracks has no frames: nothing to draw.
    if (length_ == 0) return false;
    // Over counted loops the position runs past the length, so the frame is taken modulo it;
    // without force an unchanged frame is not redrawn.
    const u32 frame = static_cast<u32>(position_) % length_;
    if (!force) {
        if (frame == lastFrame_) return false;
        lastFrame_ = frame;
    }
    Evaluate(frame);
    return false;
}

void CMMV::Evaluate(u32 frame) {
    for (auto& motion : motions_) motion->Evaluate(frame, origin_);
}

}  // namespace vosk
