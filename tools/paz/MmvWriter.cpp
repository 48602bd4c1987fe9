/*
 * Builds an .mmv byte stream: magic, layout number, a count and that many NUL-ended resource
 * names, then a count and that many fixed-size track records. Every integer is little-endian.
 * Layout 2 extends each track with four doubles and zero padding up to kMmvTrackSize2.
 */
#include "tools/paz/MmvWriter.h"

#include <cstring>

namespace vosk::paz {
namespace {

void Put32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// Copies the double's bit pattern with memcpy and writes its eight bytes low byte first.
void PutF64(std::vector<u8>& out, double v) {
    u64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<u8>(bits >> (8 * i)));
}

}  // namespace

std::vector<u8> WriteMmv(const MmvFile& file) {
    std::vector<u8> out;
    const bool layout2 = file.format == kMmvLayout2;
    Put32(out, kMmvMagic);
    Put32(out, layout2 ? kMmvLayout2 : kMmvLayout1);
    Put32(out, static_cast<u32>(file.resources.size()));
    // Taking size() + 1 bytes from c_str() includes the terminating NUL, so each name ends with a
    // zero byte.
    for (const std::string& name : file.resources)
        out.insert(out.end(), name.c_str(), name.c_str() + name.size() + 1);
    Put32(out, static_cast<u32>(file.tracks.size()));
    for (const MmvTrack& t : file.tracks) {
        // Nineteen 32-bit fields, 76 bytes, with two zero fields in the middle; a layout 1 track
        // ends here.
        for (const i32 v :
             {t.kind, t.resource, static_cast<i32>(t.start), static_cast<i32>(t.length),
              t.priorityOffset, t.xFrom, t.yFrom, t.xTo, t.yTo, 0, 0, t.opacityFrom, t.opacityTo,
              t.rightFrom, t.rightTo, t.bottomFrom, t.bottomTo, static_cast<i32>(t.colourFrom),
              static_cast<i32>(t.colourTo)})
            Put32(out, static_cast<u32>(v));
        if (!layout2) continue;
        for (const double s : {t.scaleXFrom, t.scaleYFrom, t.scaleXTo, t.scaleYTo}) PutF64(out, s);
        // 76 integer bytes plus 32 bytes of doubles make 108, and the rest of the layout 2 record
        // up to kMmvTrackSize2 is zero-filled.
        out.insert(out.end(), kMmvTrackSize2 - 108, 0);
    }
    return out;
}

}  // namespace vosk::paz
