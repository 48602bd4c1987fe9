#include "sound/SoundLoopInfo.h"

namespace vosk {
namespace {

i32 ReadI32(const u8* p) {
    return static_cast<i32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
                            static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24);
}

}  // namespace

// A side file cut short still lets its sound play. Were a loop end of 0 turned into "none" only
// when all twelve bytes came, a file of four to eleven bytes starting with a 0 would keep that 0,
// which playback takes as a jump back at the very first frame: the music would stay silent. A
// loop end of 0 means none however short the file, and a field the file holds only in part keeps
// its default rather than a value pieced together from the default and the file.
void SoundLoopInfo::Parse(const u8* data, u32 size) {
    if (data) {
        if (size >= 4) loopEnd = ReadI32(data);
        if (size >= 8) loopStart = ReadI32(data + 4);
        if (size >= 12) lapped = ReadI32(data + 8);
    }
    if (loopEnd == 0) loopEnd = -1;
}

std::string SoundLoopFileName(const std::string& soundName) {
    const size_t dot = soundName.rfind('.');
    return (dot == std::string::npos ? soundName : soundName.substr(0, dot)) + ".saf";
}

}  // namespace vosk
