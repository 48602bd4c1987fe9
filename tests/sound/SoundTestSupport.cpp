/*
 * Builds the sound tests' inputs. It writes tones sample by sample, encodes a sine as Vorbis and
 * decodes streams back through libvorbisfile over memory, and packs PCM as bytes. It also writes a
 * full set of archives into a temp folder and pulls the mixer by hand, optionally in step with a
 * Vorbis player's feeder.
 */
#include "tests/sound/SoundTestSupport.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "core/ArchiveKeys.h"
#include "sound/OggMemorySource.h"
#include "tools/paz/PazWriter.h"

namespace vosk::test {

Pcm SineTone(u32 frames, u32 channels, u32 rate, double hz, double amplitude) {
    Pcm pcm(static_cast<size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i) {
        const auto v = static_cast<i16>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
        for (u32 c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = v;
    }
    return pcm;
}

std::vector<u8> VorbisTone(u32 frames, u32 channels) {
    return EncodeVorbis(SineTone(frames, channels, kToneRate, 440, 8000), channels, kToneRate,
                        0.3f);
}

Pcm SquareTone(u32 frames, u32 channels, u32 period, i16 amplitude) {
    Pcm pcm(static_cast<size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i) {
        // The first half of each period is +amplitude and the rest -amplitude: with period 4,
        // frames 0–1 are high and 2–3 low.
        const i16 v = (i % period) < period / 2 ? amplitude : static_cast<i16>(-amplitude);
        for (u32 c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = v;
    }
    return pcm;
}

Pcm RampTone(u32 frames, u32 channels) {
    Pcm pcm(static_cast<size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i) {
        for (u32 c = 0; c < channels; ++c) {
            // The modulo keeps the ramp inside i16, so frame 30000 wraps back to 0.
            pcm[static_cast<size_t>(i) * channels + c] = static_cast<i16>(i % 30000);
        }
    }
    return pcm;
}

Pcm DecodeVorbis(const std::vector<u8>& ogg) {
    Pcm pcm;
    OggMemorySource source{ogg.data(), ogg.size()};
    OggVorbis_File file;
    // A stream libvorbisfile cannot open yields empty PCM.
    if (ov_open_callbacks(&source, &file, nullptr, 0, OggMemorySource::Callbacks()) != 0)
        return pcm;
    char buffer[4096];
    int section = 0;
    long n = 0;
    // ov_read is asked for little-endian, 2-byte, signed samples; it returns bytes read, 0 at the
    // end, and a negative code on a gap, which is skipped so decoding goes on.
    while ((n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) {
        if (n < 0) continue;
        const auto* samples = reinterpret_cast<const i16*>(buffer);
        // n bytes are n / 2 interleaved samples.
        pcm.insert(pcm.end(), samples, samples + n / 2);
    }
    ov_clear(&file);
    return pcm;
}

std::vector<u8> PcmBytes(const Pcm& pcm) {
    std::vector<u8> bytes(pcm.size() * 2);
    // Samples are copied in host byte order.
    std::memcpy(bytes.data(), pcm.data(), bytes.size());
    return bytes;
}

TestArchives::TestArchives(const Contents& contents) {
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        // "bg" and "se" are each one file read by two readers.
        if (kind == kArchiveBg2 || kind == kArchiveSe2) continue;
        // Bg2 and Se2 entries land in the Bg and Se archives; each entry is enciphered with a data
        // key computed from its kind, its name and the default keys.
        paz::PazWriter writer(paz::LayoutForKind(kind, 0, keys));
        std::vector<int> sources{kind};
        if (kind == kArchiveBg) sources.push_back(kArchiveBg2);
        if (kind == kArchiveSe) sources.push_back(kArchiveSe2);
        for (const int source : sources) {
            const auto it = contents.find(source);
            if (it == contents.end()) continue;
            for (const auto& [name, bytes] : it->second) {
                writer.Add(name, bytes, {false, paz::DataKeyForEntry(kind, name, keys)});
            }
        }
        // A failed write returns at once, leaving open_ false so IsOpen reports the failure.
        if (!writer.Write(dir_ / ArchiveKindName(kind))) return;
    }
    open_ = set_.Open(dir_.path(), keys);
}

Pcm Pull(CSoundDevice& device, u32 frames) {
    Pcm out(static_cast<size_t>(frames) * 2);
    // The mixer writes interleaved stereo, so frames frames take frames × 2 samples.
    device.Mixer().Mix(out.data(), frames);
    return out;
}

Pcm PumpInStep(CSoundDevice& device, CVorbisPlayer& player, u32 frames) {
    constexpr u32 kPeriod = 1024;
    Pcm out;
    out.reserve(static_cast<size_t>(frames) * 2);
    // Pulls go 1024 frames at a time with the remainder last: 2500 frames are 1024, 1024, then
    // 452.
    for (u32 done = 0; done < frames; done += kPeriod) {
        // Before each pull it waits up to 20 s for the feeder to fill the player's buffer.
        if (CSoundBuffer* buffer = player.GetBuffer())
            buffer->WaitUntilFed(std::chrono::seconds(20));
        const Pcm part = Pull(device, std::min(kPeriod, frames - done));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace vosk::test
