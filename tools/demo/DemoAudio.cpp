#include "tools/demo/DemoAudio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vosk::demo {
namespace {

// The encoder's state, released in reverse order of making.
class VorbisEncoder {
  public:
    VorbisEncoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisEncoder() {
        if (streamReady_) ogg_stream_clear(&stream_);
        if (analysisReady_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool Start(const Pcm& pcm, float quality, int serial) {
        if (vorbis_encode_init_vbr(&info_, pcm.channels, pcm.rate, quality) != 0) return false;
        vorbis_comment_add_tag(&comment_, "ENCODER", "vosk demo-builder");
        if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
        vorbis_block_init(&dsp_, &block_);
        analysisReady_ = true;
        ogg_stream_init(&stream_, serial);
        streamReady_ = true;
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentHeader);
        ogg_stream_packetin(&stream_, &codeHeader);
        ogg_page page;
        // The audio starts on a fresh page, as players expect.
        while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
        return true;
    }

    void Feed(const Pcm& pcm) {
        constexpr size_t kChunk = 4096;
        const size_t frames = pcm.Frames();
        for (size_t start = 0; start < frames; start += kChunk) {
            const size_t n = std::min(kChunk, frames - start);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (i32 c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = pcm.samples[(start + i) * pcm.channels + c];
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            Drain(false);
        }
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(true);
    }

    std::vector<u8> Take() { return std::move(out_); }

  private:
    void Append(const ogg_page& page) {
        out_.insert(out_.end(), page.header, page.header + page.header_len);
        out_.insert(out_.end(), page.body, page.body + page.body_len);
    }

    // Pages go out as they fill; the last one is flushed at the end.
    void Drain(bool end) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
            }
        }
        while (end && ogg_stream_flush(&stream_, &page) != 0) Append(page);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool analysisReady_ = false;
    bool streamReady_ = false;
    std::vector<u8> out_;
};

void Put16(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

void Put32(std::vector<u8>& out, u32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<u8>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<u8> EncodeVorbis(const Pcm& pcm, float quality, int serial) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0 || pcm.Frames() == 0) return {};
    VorbisEncoder encoder;
    if (!encoder.Start(pcm, quality, serial)) return {};
    encoder.Feed(pcm);
    return encoder.Take();
}

std::vector<u8> EncodeWav16(const Pcm& pcm) {
    if (pcm.channels < 1 || pcm.rate <= 0) return {};
    const u32 dataBytes = static_cast<u32>(pcm.Frames() * pcm.channels * 2);
    std::vector<u8> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<u32>(pcm.channels));
    Put32(out, static_cast<u32>(pcm.rate));
    Put32(out, static_cast<u32>(pcm.rate * pcm.channels * 2));
    Put16(out, static_cast<u32>(pcm.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (size_t i = 0; i < pcm.Frames() * pcm.channels; ++i) {
        const float s = std::clamp(pcm.samples[i], -1.0f, 1.0f);
        Put16(out, static_cast<u32>(static_cast<i32>(std::lround(s * 32767.0f))) & 0xFFFF);
    }
    return out;
}

}  // namespace vosk::demo
