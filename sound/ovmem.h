#pragma once
// The decoder of one Ogg Vorbis entry, read whole into memory first so that decoding never
// touches the archive again. Carries the loop model: with loops enabled, playback jumps from the
// loop end (or the end of the data) back to the loop start, optionally cross-lapped.
#include <atomic>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "core/Types.h"
#include "sound/OggMemorySource.h"
#include "sound/SoundLoopInfo.h"

namespace vosk {

class FileReader;

// The stream's vorbis_info values in their order; the codec setup is not a value and stays 0.
struct VorbisStreamInfo {
    i32 version = 0;
    i32 channels = 0;
    i32 rate = 0;
    i32 bitrateUpper = 0;
    i32 bitrateNominal = 0;
    i32 bitrateLower = 0;
    i32 bitrateWindow = 0;
    i32 codecSetup = 0;
};

// True when the reader's entry starts an Ogg Vorbis stream; its header values go to `info`. The
// reader is left at position 0.
[[nodiscard]] bool ProbeVorbisStream(FileReader* reader, VorbisStreamInfo* info);

class ovmem {
  public:
    // What one call of DecodeChunk did.
    struct Chunk {
        u32 bytes = 0;           // PCM bytes in the output
        bool endOfData = false;  // the decoder ran out of data
        bool jumped = false;     // the decoder went back to the loop start after this chunk
        bool error = false;      // a decode error: the chunk is dropped (bytes is 0)
    };

    ovmem() = default;
    virtual ~ovmem();
    ovmem(const ovmem&) = delete;
    ovmem& operator=(const ovmem&) = delete;

    // Reads the reader's entry whole and opens the decoder over the copy. `record` gives the
    // loop points, taken as unsigned 32-bit frame numbers (-1 is in effect never).
    [[nodiscard]] bool Open(FileReader* reader, bool loopEnabled, const SoundLoopInfo* record);
    void Close();
    bool IsOpen() const { return open_; }

    const VorbisStreamInfo& Info() const { return info_; }
    const std::string& Name() const { return name_; }
    // The decoder's position in frames; -1 when not open.
    i64 PcmTell();
    // Goes on from `frame` (the end, for a frame past it); false when not open or the stream
    // cannot seek.
    bool SeekToFrame(i64 frame);
    bool LoopEnabled() const { return loopEnabled_; }

    // Decodes up to `capacity` bytes of 16-bit little-endian PCM (whole frames), stopping early
    // at the loop end, at the end of the data, or when `stop` becomes true. At the loop end and,
    // with loops enabled, at the end of the data the decoder jumps to the loop start. A loop that
    // would replay nothing (start at its end, a start past the data, a seek that fails) is
    // dropped: the sound plays on, or ends, without it.
    Chunk DecodeChunk(u8* out, u32 capacity, const std::atomic<bool>* stop = nullptr);

  private:
    bool JumpToLoopStart();

    OggVorbis_File file_{};
    bool open_ = false;
    VorbisStreamInfo info_;
    std::string name_;
    std::vector<u8> data_;
    OggMemorySource source_;
    bool loopEnabled_ = false;
    u64 loopEnd_ = ~u64{0};
    u64 loopStart_ = 0;
    bool lapped_ = false;
    u64 bytesSinceJump_ = 0;
    u32 errorRun_ = 0;
};

}  // namespace vosk
