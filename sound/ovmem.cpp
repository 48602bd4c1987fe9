/*
 * Probes and decodes Ogg Vorbis through libogg and libvorbisfile. ProbeVorbisStream checks that
 * the entry's first page carries a Vorbis header. Open copies the whole entry into data_, points
 * source_ at it and opens vorbisfile over it through memory callbacks, so data_ must stay
 * unchanged while open. DecodeChunk reads 16-bit PCM, cutting chunks at the loop end, with
 * bytesSinceJump_ and errorRun_ carried between calls.
 */
#include "sound/ovmem.h"

#include <algorithm>
#include <new>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "core/FileReader.h"
#include "sound/OggMemorySource.h"

namespace vosk {
namespace {

// Consecutive failed chunks after which a stream counts as ended rather than damaged in places.
constexpr u32 kMaxErrorRun = 64;
// The probe reads at most this many bytes; a first page not complete within them fails the probe.
constexpr u32 kProbeBytes = 1024;

void CopyInfo(const vorbis_info& vi, VorbisStreamInfo* out) {
    out->version = vi.version;
    out->channels = vi.channels;
    out->rate = static_cast<i32>(vi.rate);
    out->bitrateUpper = static_cast<i32>(vi.bitrate_upper);
    out->bitrateNominal = static_cast<i32>(vi.bitrate_nominal);
    out->bitrateLower = static_cast<i32>(vi.bitrate_lower);
    out->bitrateWindow = static_cast<i32>(vi.bitrate_window);
    out->codecSetup = 0;
}

}  // namespace

bool ProbeVorbisStream(FileReader* reader, VorbisStreamInfo* info) {
    if (!reader || reader->GetSize() == 0) return false;
    (void)reader->Seek(0);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, kProbeBytes);
    const i32 got = buffer ? reader->Read(buffer, kProbeBytes) : -1;
    // A failed read counts as zero bytes, which leaves no page to find.
    ogg_sync_wrote(&sync, std::max(got, 0));
    bool ok = false;
    ogg_page page;
    if (ogg_sync_pageout(&sync, &page) == 1) {
        ogg_stream_state stream;
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        vorbis_info vi;
        vorbis_info_init(&vi);
        vorbis_comment vc;
        vorbis_comment_init(&vc);
        ogg_packet packet;
        // Only the first packet of the first page is tried, and it must decode as a Vorbis header.
        if (ogg_stream_pagein(&stream, &page) == 0 && ogg_stream_packetout(&stream, &packet) == 1 &&
            vorbis_synthesis_headerin(&vi, &vc, &packet) == 0) {
            ok = true;
            if (info) CopyInfo(vi, info);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
        ogg_stream_clear(&stream);
    }
    ogg_sync_clear(&sync);
    (void)reader->Seek(0);
    return ok;
}

ovmem::~ovmem() {
    Close();
}

void ovmem::Close() {
    if (open_) ov_clear(&file_);
    open_ = false;
    data_.clear();
    data_.shrink_to_fit();
    // source_ is reset together with data_, so no pointer into the freed copy remains.
    source_ = {};
}

bool ovmem::Open(FileReader* reader, bool loopEnabled, const SoundLoopInfo* record) {
    Close();
    if (!reader) return false;
    name_ = reader->GetName();
    (void)reader->Seek(0);
    const u32 size = reader->GetSize();
    if (size == 0) return false;
    try {
        // A huge entry may throw bad_alloc here; it fails the open instead of escaping.
        data_.resize(size);
    } catch (const std::bad_alloc&) {
        Close();
        return false;
    }
    u32 got = 0;
    // Read may return less than asked; a read of 0 or less with bytes still missing fails the
    // open.
    while (got < size) {
        const i32 n = reader->Read(data_.data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    if (got < size) {
        Close();
        return false;
    }
    source_ = {data_.data(), data_.size(), 0};
    if (ov_open_callbacks(&source_, &file_, nullptr, 0, OggMemorySource::Callbacks()) != 0) {
        data_.clear();
        return false;
    }
    open_ = true;
    const vorbis_info* vi = ov_info(&file_, -1);
    // A stream without channels would make frameSize 0, and DecodeChunk takes a remainder by it.
    if (!vi || vi->channels < 1) {
        Close();
        return false;
    }
    CopyInfo(*vi, &info_);
    loopEnabled_ = loopEnabled;
    loopEnd_ = ~u64{0};
    loopStart_ = 0;
    lapped_ = false;
    if (record) {
        // Through u32: a loopEnd of -1 becomes frame 4294967295 rather than ~u64{0}.
        loopEnd_ = static_cast<u32>(record->loopEnd);
        loopStart_ = static_cast<u32>(record->loopStart);
        lapped_ = record->lapped != 0;
    }
    bytesSinceJump_ = 0;
    errorRun_ = 0;
    return true;
}

i64 ovmem::PcmTell() {
    return open_ ? ov_pcm_tell(&file_) : -1;
}

bool ovmem::SeekToFrame(i64 frame) {
    if (!open_) return false;
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    if (total < 0) return false;
    return ov_pcm_seek(&file_, std::clamp<ogg_int64_t>(frame, 0, total)) == 0;
}

ovmem::Chunk ovmem::DecodeChunk(u8* out, u32 capacity, const std::atomic<bool>* stop) {
    Chunk chunk;
    if (!open_ || !out) {
        chunk.endOfData = true;
        return chunk;
    }
    const u32 frameSize = static_cast<u32>(info_.channels) * 2;
    for (;;) {
        // Rounded down to whole frames: capacity 4099 in stereo (4 bytes a frame) asks for 4096.
        u32 want = capacity - capacity % frameSize;
        bool jump = false;
        if (loopEnabled_) {
            const i64 tell = ov_pcm_tell(&file_);
            const u64 pos = tell < 0 ? 0 : static_cast<u64>(tell);
            // The loop end falls inside this chunk: at frame 1000, asking 1024 stereo frames with
            // loopEnd 1500, want shrinks to 500 frames (2000 bytes); at frame 1500 itself want is
            // 0 and the jump comes at once.
            if (pos <= loopEnd_ && pos + want / frameSize > loopEnd_) {
                want = static_cast<u32>(loopEnd_ - pos) * frameSize;
                jump = true;
            }
        }
        u32 got = 0;
        while (got < want && !(stop && stop->load())) {
            int section = 0;
            // Little-endian, 2-byte, signed samples; ov_read may return fewer bytes than asked, so
            // the loop keeps reading.
            const long n = ov_read(&file_, reinterpret_cast<char*>(out + got),
                                   static_cast<int>(want - got), 0, 2, 1, &section);
            if (n < 0) {
                chunk.error = true;
                break;
            }
            if (n == 0) {
                chunk.endOfData = true;
                // The end of the data is a jump point only while loops are enabled.
                jump = loopEnabled_;
                break;
            }
            got += static_cast<u32>(n);
        }
        if (chunk.error) {
            // The damaged chunk is dropped; a long run of them ends the sound.
            got = 0;
            // Each failed chunk returns with 0 bytes; the 64th in a row disables looping and
            // reports the end.
            if (++errorRun_ >= kMaxErrorRun) {
                loopEnabled_ = false;
                chunk.endOfData = true;
                return chunk;
            }
        } else {
            errorRun_ = 0;
        }
        // Only bytes kept count, so a loop that produced nothing is caught in JumpToLoopStart.
        bytesSinceJump_ += got;
        chunk.bytes = got;
        if (jump && loopEnabled_) {
            if (JumpToLoopStart()) {
                chunk.jumped = true;
            } else if (!chunk.endOfData && !chunk.error && got == 0) {
                continue;  // the loop is gone: play on past its end in this same chunk
            }
        }
        return chunk;
    }
}

bool ovmem::JumpToLoopStart() {
    // Nothing heard since the last jump (or the start): the loop would replay nothing forever.
    if (bytesSinceJump_ == 0) {
        loopEnabled_ = false;
        return false;
    }
    const auto target = static_cast<ogg_int64_t>(loopStart_);
    // The lapped seek cross-laps the old and new positions instead of cutting straight.
    const int result = lapped_ ? ov_pcm_seek_lap(&file_, target) : ov_pcm_seek(&file_, target);
    if (result != 0) {
        loopEnabled_ = false;
        return false;
    }
    bytesSinceJump_ = 0;
    return true;
}

}  // namespace vosk
