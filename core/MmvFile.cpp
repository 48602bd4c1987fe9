/*
 * Parses a motion-picture file through a reader that assembles little-endian values and records,
 * rather than throws on, a read past the end. Magic and format are checked, then each count is
 * weighed against the bytes left before its loop runs, so a damaged count cannot drive a long loop
 * or a large allocation. Out-of-range tracks are kept with a reason and left out of the picture's
 * length.
 */
#include "core/MmvFile.h"

#include <algorithm>
#include <cstring>

namespace vosk {
namespace {

// Reads little-endian values from a block, remembering when a read would pass its end.
class BlockReader {
  public:
    BlockReader(const u8* data, size_t size) : data_(data), size_(size) {}

    // at_ never passes size_, because every read checks first and Skip clamps, so size_ - at_
    // cannot wrap.
    bool Has(size_t count) const { return count <= size_ - at_; }
    size_t Left() const { return size_ - at_; }
    u32 U32() {
        if (!Has(4)) return fail_ = true, 0;
        u32 v = 0;
        // Taking the bytes from the highest down gives the little-endian value on any host: bytes
        // 01 02 03 04 give 0x04030201.
        for (int i = 3; i >= 0; --i) v = (v << 8) | data_[at_ + static_cast<size_t>(i)];
        at_ += 4;
        return v;
    }
    i32 I32() { return static_cast<i32>(U32()); }
    double F64() {
        if (!Has(8)) return fail_ = true, 0.0;
        u64 bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[at_ + static_cast<size_t>(i)];
        at_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void Skip(size_t count) {
        if (!Has(count)) fail_ = true, count = Left();
        at_ += count;
    }
    // A NUL-ended name; false when no NUL comes before the end.
    bool Name(std::string& out) {
        const u8* begin = data_ + at_;
        const void* nul = std::memchr(begin, 0, Left());
        if (!nul) return fail_ = true, false;
        const size_t n = static_cast<size_t>(static_cast<const u8*>(nul) - begin);
        out.assign(reinterpret_cast<const char*>(begin), n);
        at_ += n + 1;
        return true;
    }
    bool Failed() const { return fail_; }

  private:
    const u8* data_;
    size_t size_;
    size_t at_ = 0;
    bool fail_ = false;
};

bool SideOk(i32 a, i32 b) {
    return a >= 0 && b >= 0 && a <= kMmvMaxBoxSide && b <= kMmvMaxBoxSide;
}

// Layout 1 fields total 76 bytes: five 4-byte values (20), four places (36), 8 skipped (44),
// opacities (52), box sides (68), colours (76). Layout 2 adds four doubles to reach 108 and skips
// the other 28 of its 136.
void ReadTrack(BlockReader& r, bool layout2, MmvTrack& t) {
    t.kind = r.I32(), t.resource = r.I32(), t.start = r.U32(), t.length = r.U32();
    t.priorityOffset = r.I32();
    t.xFrom = r.I32(), t.yFrom = r.I32(), t.xTo = r.I32(), t.yTo = r.I32();
    r.Skip(8);
    t.opacityFrom = r.I32(), t.opacityTo = r.I32();
    t.rightFrom = r.I32(), t.rightTo = r.I32(), t.bottomFrom = r.I32(), t.bottomTo = r.I32();
    t.colourFrom = r.U32(), t.colourTo = r.U32();
    if (!layout2) return;
    t.scaleXFrom = r.F64(), t.scaleYFrom = r.F64(), t.scaleXTo = r.F64(), t.scaleYTo = r.F64();
    r.Skip(kMmvTrackSize2 - 108);
}

// Summed in 64 bits so the end cannot wrap: start 0xFFFFFFF0 with length 0x20 is refused rather
// than read as 0x10.
bool SpanOk(const MmvTrack& t) {
    return static_cast<u64>(t.start) + t.length <= kMmvMaxFrames;
}

// Empty when the track can be shown, else why it shows nothing.
std::string TrackFault(const MmvTrack& t) {
    if (!SpanOk(t)) return "span past the frame limit";
    if (t.kind == kMmvBox && (!SideOk(t.rightFrom, t.rightTo) || !SideOk(t.bottomFrom, t.bottomTo)))
        return "box out of range";
    return {};
}

}  // namespace

bool ParseMmv(const u8* data, size_t size, MmvFile& out, std::string& error) {
    out = MmvFile{};
    // Null data is read as zero bytes, so the magic read fails and the file is refused.
    BlockReader r(data, data ? size : 0);
    if (r.U32() != kMmvMagic) return error = "not a motion picture", false;
    out.format = r.U32();
    if (out.format != kMmvLayout1 && out.format != kMmvLayout2)
        return error = "unknown format", false;
    const i32 resources = r.I32();
    // Every name takes at least its NUL byte: a count beyond the bytes left is impossible.
    if (r.Failed() || (resources > 0 && static_cast<size_t>(resources) > r.Left()))
        return error = "impossible resource count", false;
    for (i32 i = 0; i < resources; ++i) {
        std::string name;
        if (!r.Name(name)) return error = "truncated resource name", false;
        out.resources.push_back(std::move(name));
    }
    const i32 tracks = r.I32();
    const bool layout2 = out.format == kMmvLayout2;
    const size_t recordSize = layout2 ? kMmvTrackSize2 : kMmvTrackSize1;
    // With 200 bytes left, layout 1 allows at most 2 tracks, so ReadTrack's reads stay inside the
    // block.
    if (r.Failed() || (tracks > 0 && static_cast<size_t>(tracks) > r.Left() / recordSize))
        return error = "impossible track count", false;
    for (i32 i = 0; i < tracks; ++i) {
        MmvTrack track;
        ReadTrack(r, layout2, track);
        track.fault = TrackFault(track);
        // A span past the limit would stretch the whole picture's timeline beyond count.
        if (SpanOk(track)) out.length = std::max(out.length, track.start + track.length);
        out.tracks.push_back(track);
    }
    return true;
}

double MmvTrackFraction(const MmvTrack& track, u32 frame) {
    // A zero-length span counts as finished. Example: length 4 gives 0.25 at the start frame and
    // 1.0 three frames later; frames outside the span clamp to 0 or 1.
    if (track.length == 0) return 1.0;
    const double t = (static_cast<double>(frame) - track.start + 1.0) / track.length;
    return std::clamp(t, 0.0, 1.0);
}

}  // namespace vosk
