/*
 * Encodes caller-made pictures and sound into MPEG-1 video and MP2 audio with the FFmpeg
 * libraries, and muxes them into an AVI file or an MPEG system stream that grows in memory through
 * custom write and seek callbacks. Create sets up the container, the in-memory I/O, both encoders
 * and their streams, then writes the header. AddPicture converts each BGRA picture to YUV 4:2:0
 * and encodes it. AddSound gathers samples until a whole codec frame is ready. Every packet goes
 * through Encode, which writes interleaved output. Finish pads and flushes both encoders, writes
 * the trailer and hands the bytes out, after which every call except sound without an audio
 * encoder is refused.
 */
#include "platform/MovieEncoder.h"

#include <algorithm>
#include <cstring>

#include "platform/FfmpegHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vosk {
namespace {

using namespace ffmpeg;

// Bits per second given to the MP2 encoder.
constexpr i32 kSoundBitRate = 128000;

// The file being written, growing in memory; the AVI writer goes back to fill in its sizes.
struct MemoryFile {
    std::vector<u8> bytes;
    // Offset of the next write. It can sit below the end after a seek, and later writes then
    // overwrite earlier bytes.
    i64 position = 0;
};

// The library of this release hands the bytes over as non-const.
int WriteMemory(void* opaque, u8* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (size < 0) return AVERROR(EINVAL);
    const size_t end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(size));
    file->position = static_cast<i64>(end);
    return size;
}

// A size query answers the length without moving. A negative target from SeekTarget is refused
// with -1 and leaves the position as it was.
i64 SeekMemory(void* opaque, i64 offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const i64 size = static_cast<i64>(file->bytes.size());
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
    const i64 target = ffmpeg::SeekTarget(offset, whence, file->position, size);
    if (target < 0) return -1;
    file->position = target;
    return target;
}

// Frees only the format context; the I/O context is owned apart, in io_.
struct OutputFree {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;

class FfmpegMovieEncoder : public MovieEncoder {
  public:
    bool Create(const MovieEncoding& encoding, std::string* error);
    bool AddPicture(const u8* pixels, i32 pitch) override;
    bool AddSound(const i16* samples, i32 frames) override;
    bool Finish(std::vector<u8>* file) override;

  private:
    // Stores the reason and returns false, so that failure paths can end with `return
    // Refuse(...)`.
    bool Refuse(const std::string& why) {
        error_ = why;
        return false;
    }
    bool OpenVideo();
    bool OpenAudio();
    AVStream* AddStream(AVCodecContext* codec);
    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool EncodeSoundBlock(const i16* samples);

    MovieEncoding encoding_;
    MemoryFile file_;
    // Declared before output_, so it is destroyed after the context that points at it.
    IoPtr io_;
    OutputPtr output_;
    CodecPtr video_;
    CodecPtr audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    ScalerPtr scaler_;
    FramePtr picture_;
    FramePtr sound_;
    PacketPtr packet_;
    // Interleaved samples that do not yet fill one codec frame.
    std::vector<i16> pending_;
    // The next picture's timestamp, counted in pictures.
    i64 pictures_ = 0;
    // The next sound timestamp, counted in samples per channel.
    i64 soundFrames_ = 0;
    bool finished_ = false;
    std::string error_;
};

bool FfmpegMovieEncoder::Create(const MovieEncoding& encoding, std::string* error) {
    encoding_ = encoding;
    // Every early return inside the lambda passes through the single copy of error_ below.
    const bool ok = [&] {
        // The size must be even and from 2 to 4095. For example, a width of 321 fails because
        // (321|200)&1 is 1.
        if (encoding.width < 2 || encoding.height < 2 || encoding.width > 4095 ||
            encoding.height > 4095 || (encoding.width | encoding.height) & 1)
            return Refuse("unsupported picture size");
        // Any container other than kAvi is written as an MPEG system stream.
        const char* container =
            encoding.container == MovieEncoding::Container::kAvi ? "avi" : "mpeg";
        AVFormatContext* output = nullptr;
        if (avformat_alloc_output_context2(&output, nullptr, container, nullptr) < 0)
            return Refuse("no writer for the container");
        // The context is owned from here on, so later refusals free it.
        output_.reset(output);
        auto* buffer = static_cast<u8*>(av_malloc(kIoBufferSize));
        if (!buffer) return Refuse("out of memory");
        io_.reset(
            avio_alloc_context(buffer, kIoBufferSize, 1, &file_, nullptr, WriteMemory, SeekMemory));
        // The buffer has no owner until avio_alloc_context succeeds, so it is freed here by hand.
        if (!io_) {
            av_free(buffer);
            return Refuse("out of memory");
        }
        output_->pb = io_.get();
        // Marks pb as the caller's, so the library does not close it.
        output_->flags |= AVFMT_FLAG_CUSTOM_IO;
        packet_.reset(av_packet_alloc());
        // Sound is opened only when asked for, and both streams must exist before the header is
        // written.
        if (!packet_ || !OpenVideo() || (encoding.withSound && !OpenAudio())) return false;
        const int written = avformat_write_header(output_.get(), nullptr);
        return written >= 0 || Refuse("header: " + ErrorText(written));
    }();
    if (!ok && error) *error = error_;
    return ok;
}

bool FfmpegMovieEncoder::OpenVideo() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!codec) return Refuse("no MPEG-1 video encoder");
    video_.reset(avcodec_alloc_context3(codec));
    if (!video_) return Refuse("out of memory");
    video_->width = encoding_.width;
    video_->height = encoding_.height;
    // A time base of one over the rate makes a picture's timestamp its index.
    video_->time_base = AVRational{1, encoding_.framesPerSecond};
    video_->framerate = AVRational{encoding_.framesPerSecond, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->bit_rate = encoding_.videoBitRate;
    video_->gop_size = 12;
    video_->max_b_frames = 0;
    video_->thread_count = 1;
    // Codec headers go into the container when the format asks for global headers.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(video_.get(), codec, nullptr);
    if (opened < 0) return Refuse("video encoder: " + ErrorText(opened));
    videoStream_ = AddStream(video_.get());
    picture_.reset(av_frame_alloc());
    if (!videoStream_ || !picture_) return Refuse("out of memory");
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    if (av_frame_get_buffer(picture_.get(), 0) < 0) return Refuse("out of memory");
    // Only the pixel format changes; the source and target sizes are equal.
    scaler_.reset(sws_getContext(encoding_.width, encoding_.height, AV_PIX_FMT_BGRA,
                                 encoding_.width, encoding_.height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr));
    return scaler_ || Refuse("no picture converter");
}

bool FfmpegMovieEncoder::OpenAudio() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!codec) return Refuse("no MPEG audio encoder");
    audio_.reset(avcodec_alloc_context3(codec));
    if (!audio_) return Refuse("out of memory");
    audio_->sample_fmt = AV_SAMPLE_FMT_S16;
    audio_->sample_rate = kSoundRate;
    av_channel_layout_default(&audio_->ch_layout, kSoundChannels);
    audio_->bit_rate = kSoundBitRate;
    audio_->time_base = AVRational{1, kSoundRate};
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(audio_.get(), codec, nullptr);
    if (opened < 0) return Refuse("sound encoder: " + ErrorText(opened));
    audioStream_ = AddStream(audio_.get());
    sound_.reset(av_frame_alloc());
    if (!audioStream_ || !sound_) return Refuse("out of memory");
    sound_->format = audio_->sample_fmt;
    // The encoder takes exactly frame_size frames per call, so AddSound feeds whole blocks into
    // this one packed plane.
    sound_->nb_samples = audio_->frame_size;
    sound_->sample_rate = kSoundRate;
    if (av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout) < 0 ||
        av_frame_get_buffer(sound_.get(), 0) < 0)
        return Refuse("out of memory");
    return true;
}

// The muxer may change the stream's time base when the header is written, which is why Encode
// rescales every packet.
AVStream* FfmpegMovieEncoder::AddStream(AVCodecContext* codec) {
    AVStream* stream = avformat_new_stream(output_.get(), nullptr);
    if (!stream) return nullptr;
    stream->time_base = codec->time_base;
    if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return nullptr;
    return stream;
}

bool FfmpegMovieEncoder::AddPicture(const u8* pixels, i32 pitch) {
    // Rows must hold at least four bytes per pixel: a width of 320 needs a pitch of at least 1280.
    if (finished_ || !pixels || pitch < encoding_.width * 4) return false;
    // The encoder may still hold a reference to the previous picture, so the buffer is made
    // writable first.
    if (av_frame_make_writable(picture_.get()) < 0) return false;
    const u8* planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int pitches[4] = {pitch, 0, 0, 0};
    sws_scale(scaler_.get(), planes, pitches, 0, encoding_.height, picture_->data,
              picture_->linesize);
    picture_->pts = pictures_++;
    return Encode(video_.get(), videoStream_, picture_.get());
}

bool FfmpegMovieEncoder::AddSound(const i16* samples, i32 frames) {
    // Without an audio encoder, sound is accepted and dropped.
    if (!audio_) return true;
    if (finished_ || !samples || frames < 0) return false;
    // With a frame_size of 1152 a block holds 2304 samples. If 5000 are pending, two blocks (4608
    // samples) are encoded and 392 stay for later.
    pending_.insert(pending_.end(), samples,
                    samples + static_cast<size_t>(frames) * kSoundChannels);
    const size_t block = static_cast<size_t>(audio_->frame_size) * kSoundChannels;
    size_t used = 0;
    for (; pending_.size() - used >= block; used += block)
        if (!EncodeSoundBlock(pending_.data() + used)) return false;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool FfmpegMovieEncoder::EncodeSoundBlock(const i16* samples) {
    if (av_frame_make_writable(sound_.get()) < 0) return false;
    std::memcpy(sound_->data[0], samples,
                static_cast<size_t>(audio_->frame_size) * kSoundChannels * sizeof(i16));
    // Block k gets timestamp k times frame_size.
    sound_->pts = soundFrames_;
    soundFrames_ += audio_->frame_size;
    return Encode(audio_.get(), audioStream_, sound_.get());
}

// Sends the frame, then drains packets until the encoder wants more input (EAGAIN) or is fully
// flushed (EOF). Each packet is rescaled to its stream's time base and passed to the interleaving
// writer.
bool FfmpegMovieEncoder::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        if (av_interleaved_write_frame(output_.get(), packet_.get()) < 0) return false;
    }
}

bool FfmpegMovieEncoder::Finish(std::vector<u8>* file) {
    // The encoder is marked spent before any work, so a failure partway through still leaves it
    // spent.
    if (finished_ || !file) return false;
    finished_ = true;
    if (audio_ && !pending_.empty()) {
        // The last block is filled up with silence.
        pending_.resize(static_cast<size_t>(audio_->frame_size) * kSoundChannels, 0);
        if (!EncodeSoundBlock(pending_.data())) return false;
    }
    if (!Encode(video_.get(), videoStream_, nullptr)) return false;
    if (audio_ && !Encode(audio_.get(), audioStream_, nullptr)) return false;
    // For AVI the writer seeks back through SeekMemory here to fill in its sizes.
    if (av_write_trailer(output_.get()) < 0) return false;
    // Pushes the last buffered bytes into file_ before they are moved out.
    avio_flush(io_.get());
    *file = std::move(file_.bytes);
    return true;
}

}  // namespace

std::unique_ptr<MovieEncoder> MovieEncoder::Create(const MovieEncoding& encoding,
                                                   std::string* error) {
    // Silences the library's logging for the whole process.
    av_log_set_level(AV_LOG_QUIET);
    auto encoder = std::make_unique<FfmpegMovieEncoder>();
    if (!encoder->Create(encoding, error)) return nullptr;
    return encoder;
}

}  // namespace vosk
