#include "sound/CSoundClip.h"

#include <algorithm>
#include <vector>

#include "core/FileReader.h"
#include "sound/CSoundDevice.h"
#include "sound/VolumeAttenuationTable.h"
#include "sound/WavHeader.h"

namespace vosk {
namespace {

// Reads until `count` bytes are in or the reader gives no more; returns the bytes read.
u32 ReadFully(FileReader* reader, u8* out, u32 count) {
    u32 got = 0;
    while (got < count) {
        const i32 n = reader->Read(out + got, count - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    return got;
}

// 8-bit WAV samples are unsigned around 128; the mixer takes signed 16-bit ones.
std::vector<u8> WidenToSixteenBits(const std::vector<u8>& data) {
    std::vector<u8> out(data.size() * 2);
    for (size_t i = 0; i < data.size(); ++i) {
        const auto sample = static_cast<u16>(static_cast<i16>((data[i] - 128) * 256));
        out[2 * i] = static_cast<u8>(sample);
        out[2 * i + 1] = static_cast<u8>(sample >> 8);
    }
    return out;
}

}  // namespace

CSoundClip::CSoundClip() : CSoundClip(&GetSoundDevice()) {}

CSoundClip::CSoundClip(CSoundDevice* device) : device_(device) {}

CSoundClip::~CSoundClip() {
    Release();
}

void CSoundClip::ReleaseBuffer() {
    if (buffer_) buffer_->Stop();
    buffer_.reset();
    loaded_ = false;
}

void CSoundClip::Release() {
    ReleaseBuffer();
    device_ = nullptr;
}

void CSoundClip::SetDevice(CSoundDevice* device) {
    Release();
    device_ = device;
}

bool CSoundClip::Load(FileReader* reader, const std::string& name) {
    if (!device_ || !device_->IsReady()) return false;
    ReleaseBuffer();
    if (!reader || !reader->OpenEntry(name)) return false;
    u8 bytes[WavHeader::kSize];
    WavHeader header;
    if (ReadFully(reader, bytes, WavHeader::kSize) != WavHeader::kSize ||
        !header.Parse(bytes, WavHeader::kSize) || !header.IsPlayable()) {
        (void)reader->CloseEntry();
        return false;
    }
    // A header may promise more than the entry holds: take what is there.
    const u32 entrySize = reader->GetSize();
    const u32 present = entrySize > WavHeader::kSize ? entrySize - WavHeader::kSize : 0;
    const u32 dataSize = std::min(header.dataSize, present);
    const u32 frames = dataSize / header.blockAlign;
    if (frames == 0) {
        (void)reader->CloseEntry();
        return false;
    }
    std::vector<u8> data(static_cast<size_t>(frames) * header.blockAlign, 0);
    // What a short read leaves out stays zero: silence, not stale memory.
    const u32 got = ReadFully(reader, data.data(), static_cast<u32>(data.size()));
    (void)reader->CloseEntry();
    if (got == 0) return false;
    if (header.bitsPerSample == 8) data = WidenToSixteenBits(data);
    const AudioFormat format{header.rate, header.channels};
    buffer_ = device_->Mixer().CreateBuffer(format, static_cast<u32>(data.size()));
    if (!buffer_ || !buffer_->Write(0, data.data(), static_cast<u32>(data.size()))) {
        buffer_.reset();
        return false;
    }
    loaded_ = true;
    return true;
}

i32 CSoundClip::ClipAttenuation(i32 percent) {
    if (percent < 0) return kAudioVolumeSilent;
    if (percent > 100) return kAudioVolumeFull;
    return VolumeAttenuationTable()[percent];
}

bool CSoundClip::Play(i32 percent) {
    if (!buffer_ || !loaded_) return false;
    buffer_->Stop();
    buffer_->SetVolume(ClipAttenuation(percent));
    buffer_->SetPlayCursor(0);
    buffer_->Play(false);
    return true;
}

void CSoundClip::SetVolume(i32 percent) {
    if (buffer_) buffer_->SetVolume(ClipAttenuation(percent));
}

bool CSoundClip::IsPlaying() const {
    return buffer_ && buffer_->IsPlaying();
}

void CSoundClip::Stop() {
    if (buffer_) buffer_->Stop();
}

}  // namespace vosk
