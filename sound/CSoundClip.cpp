/*
 * Loads a whole PCM WAV entry from a FileReader into one mixer buffer and replays it from the
 * start on each Play. Load checks the device, drops any previous sound, opens the entry and hands
 * it to ReadEntry. ReadEntry parses the 44-byte header, clamps the data to the bytes the entry
 * really holds, converts the frames to mixer samples and writes them into a buffer sized to fit.
 * It returns a reason string, empty on success, which Load logs and turns into loaded_. Play and
 * SetVolume map percent to attenuation through ClipAttenuation.
 */
#include "sound/CSoundClip.h"

#include <algorithm>
#include <vector>

#include "core/DebugLog.h"
#include "core/FileReader.h"
#include "sound/CSoundDevice.h"
#include "sound/VolumeAttenuationTable.h"
#include "sound/WavHeader.h"
#include "sound/WavSamples.h"

namespace vosk {
namespace {

// Reads until `count` bytes are in or the reader gives no more; returns the bytes read.
u32 ReadFully(FileReader* reader, u8* out, u32 count) {
    u32 got = 0;
    while (got < count) {
        // A zero or negative count ends the loop, so a reader that fails or runs dry cannot spin
        // it forever.
        const i32 n = reader->Read(out + got, count - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    return got;
}

}  // namespace

CSoundClip::CSoundClip() : CSoundClip(&GetSoundDevice()) {}

CSoundClip::CSoundClip(CSoundDevice* device) : device_(device) {}

CSoundClip::~CSoundClip() {
    Release();
}

// The device is kept, so a later Load can replace the sound on the same device.
void CSoundClip::ReleaseBuffer() {
    if (buffer_) buffer_->Stop();
    buffer_.reset();
    loaded_ = false;
}

void CSoundClip::Release() {
    ReleaseBuffer();
    // With device_ null, Load fails at its first check until SetDevice supplies a device.
    device_ = nullptr;
}

void CSoundClip::SetDevice(CSoundDevice* device) {
    Release();
    device_ = device;
}

bool CSoundClip::Load(FileReader* reader, const std::string& name) {
    // This check comes before ReleaseBuffer, so when the device is not ready a sound already
    // loaded stays loaded.
    if (!device_ || !device_->IsReady()) return false;
    ReleaseBuffer();
    if (!reader || !reader->OpenEntry(name)) return false;
    const std::string file = reader->EntryFile();
    const std::string why = ReadEntry(reader);
    (void)reader->CloseEntry();
    if (!why.empty()) {
        WriteDebugLog("sound: cannot play \"%s\"%s\n", name.c_str(),
                      DescribeFailure({file, why}).c_str());
    }
    loaded_ = why.empty();
    return loaded_;
}

std::string CSoundClip::ReadEntry(FileReader* reader) {
    u8 bytes[WavHeader::kSize];
    WavHeader header;
    if (ReadFully(reader, bytes, WavHeader::kSize) != WavHeader::kSize ||
        !header.Parse(bytes, WavHeader::kSize)) {
        return "not a PCM WAV with the 44-byte header";
    }
    const std::string unplayable = header.WhyUnplayable();
    if (!unplayable.empty()) return unplayable;
    // A header may promise more than the entry holds: take what is there.
    const u32 entrySize = reader->GetSize();
    // Example: a 1,044-byte entry whose header claims 4,000 data bytes gives present = 1,000 and
    // dataSize = 1,000; with blockAlign 4 that is 250 frames. An entry of 44 bytes or fewer gives
    // 0 and fails below.
    const u32 present = entrySize > WavHeader::kSize ? entrySize - WavHeader::kSize : 0;
    const u32 dataSize = std::min(header.dataSize, present);
    // The integer division drops a trailing partial frame.
    const u32 frames = dataSize / header.blockAlign;
    if (frames == 0) return "it holds no whole frame of sound";
    std::vector<u8> data(static_cast<size_t>(frames) * header.blockAlign, 0);
    // What a short read leaves out stays zero: silence, not stale memory.
    const u32 got = ReadFully(reader, data.data(), static_cast<u32>(data.size()));
    // Only a read that yields nothing fails; a partial read is kept and its tail plays as the
    // zeros set above.
    if (got == 0) {
        const std::string cause = reader->LastFailure().cause;
        return cause.empty() ? "its sound cannot be read" : cause;
    }
    const MixerSamples samples = ToMixerSamples(header, data.data(), frames);
    // The buffer is sized from the converted samples, not from the raw data, since conversion can
    // change the byte count.
    const auto size = static_cast<u32>(samples.bytes.size());
    buffer_ = device_->Mixer().CreateBuffer(AudioFormat{header.rate, samples.channels}, size);
    if (!buffer_ || !buffer_->Write(0, samples.bytes.data(), size)) {
        buffer_.reset();
        return "the mixer takes no buffer of " + std::to_string(size) + " bytes";
    }
    return {};
}

i32 CSoundClip::ClipAttenuation(i32 percent) {
    // Negative percents give silence and those above 100 give full volume; 0 to 100 index the
    // table directly.
    if (percent < 0) return kAudioVolumeSilent;
    if (percent > 100) return kAudioVolumeFull;
    return VolumeAttenuationTable()[percent];
}

bool CSoundClip::Play(i32 percent) {
    if (!buffer_ || !loaded_) return false;
    // Stopping before the rewind means a clip that is already playing restarts from zero.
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
