/*
 * Builds test sound files in memory: Ogg Vorbis streams through libvorbis and libogg, and PCM WAV
 * files with a hand-written RIFF header. Encode drives a VorbisEncoder in three steps. Start sets
 * up VBR encoding and writes the three header packets onto pages of their own. Feed splits
 * interleaved samples into channels, hands them over in chunks and collects the finished pages.
 * Take hands over the bytes. The two EncodeVorbis overloads differ only in how a sample becomes a
 * float.
 */
#include "support/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace vosk::test {
namespace {

// The encoder's state, released in reverse order of making.
class VorbisEncoder {
  public:
    // Info and comment are always set up, so the destructor clears them without checking.
    VorbisEncoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisEncoder() {
        // The flags record how far Start got, since it can return before the analysis state or the
        // stream exists.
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

    bool Start(u32 channels, u32 rate, float quality, int serial) {
        // Fails for a channel count, rate or quality the library rejects. Only info and comment
        // then need clearing.
        if (vorbis_encode_init_vbr(&info_, static_cast<long>(channels), static_cast<long>(rate),
                                   quality) != 0)
            return false;
        if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
        vorbis_block_init(&dsp_, &block_);
        analysisReady_ = true;
        ogg_stream_init(&stream_, serial);
        streamReady_ = true;
        channels_ = channels;
        ogg_packet header, commentHeader, codeHeader;
        // Vorbis needs its identification, comment and codebook headers as the first three packets
        // of the stream.
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentHeader);
        ogg_stream_packetin(&stream_, &codeHeader);
        ogg_page page;
        // The audio starts on a fresh page, as players expect.
        while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
        return true;
    }

    // `sample(i)` is interleaved sample i, from -1 to 1.
    template <typename Sample>
    void Feed(size_t frames, Sample&& sample) {
        constexpr size_t kChunk = 4096;
        // For example, 10000 frames go in as chunks of 4096, 4096 and 1808. Pages are drained
        // after each chunk, so the output grows as it goes.
        for (size_t start = 0; start < frames; start += kChunk) {
            const size_t n = std::min(kChunk, frames - start);
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (u32 c = 0; c < channels_; ++c)
                    buffer[c][i] = sample((start + i) * channels_ + c);
            }
            vorbis_analysis_wrote(&dsp_, static_cast<int>(n));
            Drain(false);
        }
        // Writing zero frames tells libvorbis the input has ended, so the final drain also gets
        // the last packets.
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
        // Each ready block is analysed and passed through bitrate management, and every packet
        // that comes out goes into the stream.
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
    u32 channels_ = 0;
    bool analysisReady_ = false;
    bool streamReady_ = false;
    std::vector<u8> out_;
};

template <typename T, typename Sample>
std::vector<u8> Encode(std::span<const T> samples, u32 channels, u32 rate, float quality,
                       int serial, Sample&& sample) {
    // A channel count of zero would divide by zero when counting frames below.
    if (channels == 0) return {};
    VorbisEncoder encoder;
    if (!encoder.Start(channels, rate, quality, serial)) return {};
    // A trailing incomplete frame is dropped: for example 7 stereo samples give 3 frames.
    encoder.Feed(samples.size() / channels, sample);
    return encoder.Take();
}

// Values are written little-endian, as RIFF requires.
void Put16(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}

void Put32(std::vector<u8>& out, u32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Byte by byte: g++ 12 misreads a four-byte insert after the reserve as an overflow.
void PutTag(std::vector<u8>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(tag[i]));
}

}  // namespace

std::vector<u8> EncodeVorbis(std::span<const float> samples, u32 channels, u32 rate, float quality,
                             int serial) {
    return Encode(samples, channels, rate, quality, serial,
                  [samples](size_t i) { return samples[i]; });
}

std::vector<u8> EncodeVorbis(std::span<const i16> samples, u32 channels, u32 rate, float quality,
                             int serial) {
    return Encode(samples, channels, rate, quality, serial,
                  [samples](size_t i) { return samples[i] / 32768.f; });
}

std::vector<u8> WavFile(u32 channels, u32 rate, u32 bits, std::span<const u8> data) {
    // For example, 2 channels of 16 bits give 4 bytes per frame, and the byte rate is the sample
    // rate times 4.
    const u32 blockAlign = channels * bits / 8;
    std::vector<u8> out;
    out.reserve(44 + data.size());
    PutTag(out, "RIFF");
    // The RIFF size excludes the 8 bytes of its own tag and size field: a header of 44 bytes minus
    // 8 is 36, plus the data.
    Put32(out, 36 + static_cast<u32>(data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // A PCM fmt chunk is 16 bytes long.
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    PutTag(out, "data");
    Put32(out, static_cast<u32>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace vosk::test
