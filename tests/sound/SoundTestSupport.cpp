#include "tests/sound/SoundTestSupport.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

#include "core/ArchiveKeys.h"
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

Pcm SquareTone(u32 frames, u32 channels, u32 period, i16 amplitude) {
    Pcm pcm(static_cast<size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i) {
        const i16 v = (i % period) < period / 2 ? amplitude : static_cast<i16>(-amplitude);
        for (u32 c = 0; c < channels; ++c) pcm[static_cast<size_t>(i) * channels + c] = v;
    }
    return pcm;
}

Pcm RampTone(u32 frames, u32 channels) {
    Pcm pcm(static_cast<size_t>(frames) * channels);
    for (u32 i = 0; i < frames; ++i) {
        for (u32 c = 0; c < channels; ++c) {
            pcm[static_cast<size_t>(i) * channels + c] = static_cast<i16>(i % 30000);
        }
    }
    return pcm;
}

std::vector<u8> EncodeVorbis(const Pcm& pcm, u32 channels, u32 rate, float quality) {
    std::vector<u8> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, static_cast<long>(channels), static_cast<long>(rate),
                               quality)) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    const auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) append(page);

    const u32 frames = static_cast<u32>(pcm.size() / channels);
    constexpr u32 kBlock = 1024;
    u32 done = 0;
    bool eos = false;
    while (!eos) {
        const u32 n = std::min(kBlock, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (u32 i = 0; i < n; ++i) {
                for (u32 c = 0; c < channels; ++c) {
                    buffer[c][i] = pcm[static_cast<size_t>(done + i) * channels + c] / 32768.f;
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                append(page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

struct MemorySource {
    const std::vector<u8>* data;
    size_t position = 0;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemorySource*>(source);
    const size_t items = std::min(count, (s->data->size() - s->position) / size);
    std::memcpy(ptr, s->data->data() + s->position, items * size);
    s->position += items * size;
    return items;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemorySource*>(source);
    const auto size = static_cast<ogg_int64_t>(s->data->size());
    ogg_int64_t target = whence == SEEK_SET   ? offset
                         : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->position) + offset
                                              : size + offset;
    if (target < 0 || target > size) return -1;
    s->position = static_cast<size_t>(target);
    return 0;
}

long MemTell(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

}  // namespace

Pcm DecodeVorbis(const std::vector<u8>& ogg) {
    Pcm pcm;
    MemorySource source{&ogg};
    OggVorbis_File file;
    const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return pcm;
    char buffer[4096];
    int section = 0;
    long n = 0;
    while ((n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) {
        if (n < 0) continue;
        const auto* samples = reinterpret_cast<const i16*>(buffer);
        pcm.insert(pcm.end(), samples, samples + n / 2);
    }
    ov_clear(&file);
    return pcm;
}

std::vector<u8> PcmBytes(const Pcm& pcm) {
    std::vector<u8> bytes(pcm.size() * 2);
    std::memcpy(bytes.data(), pcm.data(), bytes.size());
    return bytes;
}

std::vector<u8> MakeWav(u32 channels, u32 rate, u32 bits, const std::vector<u8>& data) {
    std::vector<u8> out;
    const auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(t[i]));
    };
    const auto u32le = [&out](u32 v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
    };
    const auto u16le = [&out](u32 v) {
        out.push_back(static_cast<u8>(v));
        out.push_back(static_cast<u8>(v >> 8));
    };
    const u32 blockAlign = channels * bits / 8;
    tag("RIFF");
    u32le(36 + static_cast<u32>(data.size()));
    tag("WAVE");
    tag("fmt ");
    u32le(16);
    u16le(1);
    u16le(channels);
    u32le(rate);
    u32le(rate * blockAlign);
    u16le(blockAlign);
    u16le(bits);
    tag("data");
    u32le(static_cast<u32>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TestArchives::TestArchives(const Contents& contents) {
    const ArchiveKeys keys = ArchiveKeys::Defaults();
    for (int kind = 0; kind < kArchiveKindCount; ++kind) {
        // "bg" and "se" are each one file read by two readers.
        if (kind == kArchiveBg2 || kind == kArchiveSe2) continue;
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
        if (!writer.Write(dir_ / ArchiveKindName(kind))) return;
    }
    open_ = set_.Open(dir_.path(), keys);
}

Pcm Pull(CSoundDevice& device, u32 frames) {
    Pcm out(static_cast<size_t>(frames) * 2);
    device.Mixer().Mix(out.data(), frames);
    return out;
}

Pcm PumpInStep(CSoundDevice& device, CVorbisPlayer& player, u32 frames) {
    constexpr u32 kPeriod = 1024;
    Pcm out;
    out.reserve(static_cast<size_t>(frames) * 2);
    for (u32 done = 0; done < frames; done += kPeriod) {
        if (CSoundBuffer* buffer = player.GetBuffer())
            buffer->WaitUntilFed(std::chrono::seconds(20));
        const Pcm part = Pull(device, std::min(kPeriod, frames - done));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vosk::test
