#pragma once
// The ".mmv" motion-picture file: a list of picture names and a list of tracks, each showing one
// picture (or a solid colour box) for a span of frames while its place, opacity, box size,
// colour and scale go in straight lines from a start value to an end value.
//
// Layout, little-endian: "MMV\0", format 0x00010000 (76-byte tracks) or 0x00020000 (136-byte
// tracks with scales), resource count, that many NUL-ended names, track count, the tracks.
// The writer (tools/paz/MmvWriter.h) uses these structures as they stand.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

inline constexpr u32 kMmvMagic = 0x00564D4Du;
inline constexpr u32 kMmvLayout1 = 0x00010000u;
inline constexpr u32 kMmvLayout2 = 0x00020000u;
inline constexpr size_t kMmvTrackSize1 = 76;
inline constexpr size_t kMmvTrackSize2 = 136;
// A colour box wider or taller than this is refused: no screen shows more of it.
inline constexpr i32 kMmvMaxBoxSide = 4096;
// Frames are counted in 32 bits; a span ending past this is refused.
inline constexpr u64 kMmvMaxFrames = 0x7FFFFFFFu;

enum MmvTrackKind : i32 { kMmvImage = 0, kMmvBox = 2 };

struct MmvTrack {
    i32 kind = 0;
    i32 resource = 0;
    u32 start = 0;
    u32 length = 0;
    i32 priorityOffset = 0;
    i32 xFrom = 0, yFrom = 0, xTo = 0, yTo = 0;
    // Stored with 1 added: the opacity is (value - 1) & 255, so 0 means 255 and 1 means 0.
    i32 opacityFrom = 0, opacityTo = 0;
    i32 rightFrom = 0, rightTo = 0, bottomFrom = 0, bottomTo = 0;
    // Bytes red, green, blue, alpha from the low byte up; alpha stored like the opacity. The
    // screen shows the first byte as blue and the third as red (see MmvBoxColour).
    u32 colourFrom = 0, colourTo = 0;
    double scaleXFrom = 1.0, scaleYFrom = 1.0, scaleXTo = 1.0, scaleYTo = 1.0;
    // Why the track shows nothing (its span or box out of range); empty when it can be shown.
    std::string fault;
};

// The stored colour of a box the screen shows in red, green and blue: the stage hands the
// bytes to its fill as red x 65536 + green x 256 + blue, which the fill reads with red in the
// low byte, so the first byte of the file holds the blue and the third the red.
inline constexpr u32 MmvBoxColour(u8 red, u8 green, u8 blue, u8 storedAlpha) {
    return static_cast<u32>(blue) | static_cast<u32>(green) << 8 | static_cast<u32>(red) << 16 |
           static_cast<u32>(storedAlpha) << 24;
}

struct MmvFile {
    u32 format = 0;
    std::vector<std::string> resources;
    std::vector<MmvTrack> tracks;
    // The largest start + length over the tracks whose span is in range.
    u32 length = 0;
};

// False with a reason when the bytes are no motion picture or claim more than they hold. A track
// whose span or box is out of range is kept with its fault and shows nothing.
[[nodiscard]] bool ParseMmv(const u8* data, size_t size, MmvFile& out, std::string& error);

// Where a track stands at frame f of its span: t runs from 1/length at the first frame to 1.0
// at the last.
double MmvTrackFraction(const MmvTrack& track, u32 frame);
// The stored opacity or alpha byte as shown.
inline i32 MmvDecodeAlpha(i32 stored) {
    return static_cast<i32>((static_cast<u32>(stored) - 1u) & 255u);
}

}  // namespace vosk
