/*
 * Implements MovieDecoder with FFmpeg: the container reads the caller's MovieInput through I/O
 * callbacks, its packets go to one video decoder and at most one audio decoder, and Next pulls
 * whatever comes out. Pictures wait unconverted in a deque with their times until ConvertPicture
 * scales the oldest into BGRA or DropPicture discards it; sound is resampled at once into Samples.
 * Open must succeed before anything else is used. SeekUs resets decoders and queue and sets a time
 * before which Next drops units, and errors stay in error_ as text until Next returns kError.
 */
#include "platform/MovieDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>

#include "platform/FfmpegHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace vosk {
namespace {

using namespace ffmpeg;

// Only the two containers movies come in: the probe never tries the library's other readers.
constexpr char kContainers[] = "mpeg,avi";
// Packets a decoder may refuse in a row before the stream counts as broken.
constexpr int kMaxRefusedPackets = 64;

int ReadInput(void* opaque, u8* buffer, int size) {
    auto* input = static_cast<MovieInput*>(opaque);
    const i64 n = input->Read(buffer, size);
    if (n < 0) return AVERROR(EIO);
    // A longer read than asked is clamped; 0 becomes end-of-file and a negative count an I/O
    // error, which FeedPacket treats as the end rather than damage.
    return n == 0 ? AVERROR_EOF : static_cast<int>(std::min<i64>(n, size));
}

// The library keeps its own position through the reads; the input knows it too, but asking
// would widen the interface for one case, so SEEK_CUR is answered from a tracked position.
struct InputCursor {
    MovieInput* input = nullptr;
    i64 position = 0;
};

int ReadCursor(void* opaque, u8* buffer, int size) {
    auto* cursor = static_cast<InputCursor*>(opaque);
    const int n = ReadInput(cursor->input, buffer, size);
    // Only bytes actually delivered advance the position, so SEEK_CUR stays in step with the
    // input.
    if (n > 0) cursor->position += n;
    return n;
}

i64 SeekCursor(void* opaque, i64 offset, int whence) {
    auto* cursor = static_cast<InputCursor*>(opaque);
    const i64 size = cursor->input->Size();
    // A size query never moves the input.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
    const i64 target = ffmpeg::SeekTarget(offset, whence, cursor->position, size);
    // The position changes only when the input accepted the move; on any failure it keeps its old
    // value.
    if (target < 0 || target > size || !cursor->input->Seek(target)) return -1;
    cursor->position = target;
    return target;
}

struct FormatClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;

class FfmpegMovieDecoder : public MovieDecoder {
  public:
    // The copied channel layout may own memory, so it is released here.
    ~FfmpegMovieDecoder() override { av_channel_layout_uninit(&resamplerLayout_); }
    bool Open(MovieInput& input, std::string* error);

    const MovieInfo& Info() const override { return info_; }
    bool SetOutputSize(i32 width, i32 height) override;
    Unit Next() override;
    size_t QueuedPictures() const override { return pictures_.size(); }
    i64 QueuedPictureUs(size_t index) const override {
        return index < pictures_.size() ? pictures_[index].timeUs : -1;
    }
    bool ConvertPicture(u8* pixels, i32 pitch) override;
    void DropPicture() override {
        if (!pictures_.empty()) pictures_.pop_front();
    }
    const std::vector<i16>& Samples() const override { return samples_; }
    i64 TimeUs() const override { return timeUs_; }
    const std::string& LastError() const override { return error_; }
    bool SeekUs(i64 us) override;

  private:
    bool OpenContainer(MovieInput& input);
    CodecPtr OpenCodec(int streamIndex);
    bool OpenResampler(const AVChannelLayout& layout, int format, int rate);
    bool ResamplerFits(const AVFrame& frame);
    // The received sound frame into Samples().
    bool ConvertSound();
    void FillInfo();
    bool TakeVideo();
    bool TakeAudio();
    // Hands the next packet to its decoder; false once the container is exhausted.
    bool FeedPacket();
    // Always returns false, so callers can write return Refuse(...).
    bool Refuse(const std::string& why) {
        error_ = why;
        return false;
    }
    i64 StreamTimeUs(i64 pts, int streamIndex) const;

    InputCursor cursor_;
    IoPtr io_;
    FormatPtr format_;
    CodecPtr video_;
    CodecPtr audio_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    ResamplerPtr resampler_;
    // The input layout, format and rate the current resampler was built for; ResamplerFits
    // compares each frame against them.
    AVChannelLayout resamplerLayout_{};
    int resamplerFormat_ = -1;
    int resamplerRate_ = 0;
    ScalerPtr scaler_;
    // A picture stays unconverted with its time, so a late one can be dropped without scaling.
    struct Picture {
        FramePtr frame;
        i64 timeUs = 0;
    };
    // Reused for every audio frame; pictures get frames of their own because they stay queued.
    FramePtr frame_;
    std::deque<Picture> pictures_;
    PacketPtr packet_;
    // Set once the container is exhausted and the decoders were sent the flush; Next then ends
    // when nothing more comes out.
    bool draining_ = false;
    // Packets refused in a row; any accepted or EAGAIN packet resets it to 0.
    int refused_ = 0;
    // The container's start in microseconds, taken off every stream time so the movie begins at 0.
    i64 startUs_ = 0;
    // The time just after the last converted sound; frames without a timestamp continue from it,
    // and it decides the skip after a seek.
    i64 nextAudioUs_ = 0;
    // -1 before the first picture.
    i64 lastPictureUs_ = -1;
    // After a seek: units before this time are dropped.
    i64 skipUntilUs_ = 0;
    i32 outWidth_ = 0;
    i32 outHeight_ = 0;
    std::vector<i16> samples_;
    i64 timeUs_ = 0;
    MovieInfo info_;
    std::string error_;
};

bool FfmpegMovieDecoder::Open(MovieInput& input, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // OpenContainer leaves its reason in error_.
    if (!OpenContainer(input)) return fail(error_);
    videoIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex_ < 0) return fail("no video stream");
    const AVCodecParameters* par = format_->streams[videoIndex_]->codecpar;
    // Checked before any decoding, so a header claiming a huge picture is refused at once.
    if (par->width < 1 || par->height < 1 || par->width > kMaxSide || par->height > kMaxSide)
        return fail("unsupported picture size");
    video_ = OpenCodec(videoIndex_);
    if (!video_) return fail("no decoder for the video stream: " + error_);
    audioIndex_ =
        av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    if (audioIndex_ >= 0) {
        audio_ = OpenCodec(audioIndex_);
        // A sound the library cannot decode leaves a silent movie rather than none.
        if (!audio_ || !OpenResampler(audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate)) {
            audio_.reset();
            audioIndex_ = -1;
        }
    }
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) return fail("out of memory");
    // start_time is in AV_TIME_BASE units, which are microseconds, so it is stored unchanged.
    if (format_->start_time != AV_NOPTS_VALUE) startUs_ = format_->start_time;
    FillInfo();
    outWidth_ = info_.width;
    outHeight_ = info_.height;
    // What a refused sound stream left behind is no error of the movie.
    error_.clear();
    return true;
}

bool FfmpegMovieDecoder::OpenContainer(MovieInput& input) {
    cursor_.input = &input;
    // The buffer comes from av_malloc because the I/O context may free or replace it.
    auto* buffer = static_cast<u8*>(av_malloc(kIoBufferSize));
    if (!buffer) return Refuse("out of memory");
    io_.reset(
        avio_alloc_context(buffer, kIoBufferSize, 0, &cursor_, ReadCursor, nullptr, SeekCursor));
    if (!io_) {
        // The context was not made, so the buffer is still this function's to free.
        av_free(buffer);
        return Refuse("out of memory");
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return Refuse("out of memory");
    format->pb = io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    // Probing is limited to the listed containers.
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
    av_dict_free(&options);
    // On failure the library has freed the context itself.
    if (opened < 0) return Refuse("not a movie: " + ErrorText(opened));
    // Owned from here, so a stream-info failure still closes it.
    format_.reset(format);
    const int found = avformat_find_stream_info(format, nullptr);
    if (found < 0) return Refuse("unreadable streams: " + ErrorText(found));
    return true;
}

CodecPtr FfmpegMovieDecoder::OpenCodec(int streamIndex) {
    const AVCodecParameters* par = format_->streams[streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        // The codec's name becomes the reason; Open puts it after its own prefix, as in "no
        // decoder for the video stream: " followed by the name.
        Refuse(avcodec_get_name(par->codec_id));
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), par) < 0) return nullptr;
    context->thread_count = 1;
    // The packet time base lets the decoder read packet times in the stream's units.
    context->pkt_timebase = format_->streams[streamIndex]->time_base;
    const int opened = avcodec_open2(context.get(), codec, nullptr);
    if (opened < 0) {
        Refuse(ErrorText(opened));
        return nullptr;
    }
    return context;
}

bool FfmpegMovieDecoder::OpenResampler(const AVChannelLayout& layout, int format, int rate) {
    // The old resampler goes first, so a failure leaves none and ResamplerFits tries again on the
    // next frame.
    resampler_.reset();
    if (rate < 1 || layout.nb_channels < 1 || format < 0) return false;
    AVChannelLayout in{};
    // An unordered layout only gives a count, so the default layout for that many channels is used
    // instead.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &layout) < 0) {
        return false;
    }
    AVChannelLayout out{};
    // Output is always kAudioChannels interleaved 16-bit at kAudioRate, whatever the input.
    av_channel_layout_default(&out, kAudioChannels);
    SwrContext* resampler = nullptr;
    const int made = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, kAudioRate, &in,
                                         static_cast<AVSampleFormat>(format), rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    // Owned before swr_init, so a failed init frees it.
    resampler_.reset(resampler);
    if (made < 0 || swr_init(resampler) < 0) {
        av_channel_layout_uninit(&in);
        resampler_.reset();
        return false;
    }
    // The recorded parameters change only on success, so they always describe resampler_.
    av_channel_layout_uninit(&resamplerLayout_);
    resamplerLayout_ = in;
    resamplerFormat_ = format;
    resamplerRate_ = rate;
    return true;
}

// A damaged stream may change its sound's format from one frame to the next: the resampler is
// built again for the frame, so it never reads planes the frame does not have.
bool FfmpegMovieDecoder::ResamplerFits(const AVFrame& frame) {
    // A frame with no samples or no data is never converted.
    if (frame.nb_samples < 1 || !frame.extended_data) return false;
    if (resampler_ && frame.format == resamplerFormat_ && frame.sample_rate == resamplerRate_ &&
        av_channel_layout_compare(&frame.ch_layout, &resamplerLayout_) == 0)
        return true;
    return OpenResampler(frame.ch_layout, frame.format, frame.sample_rate);
}

void FfmpegMovieDecoder::FillInfo() {
    const AVStream* stream = format_->streams[videoIndex_];
    // The decoder's size wins when known; the container's is used otherwise.
    info_.width = video_->width > 0 ? video_->width : stream->codecpar->width;
    info_.height = video_->height > 0 ? video_->height : stream->codecpar->height;
    AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) info_.frameRate = av_q2d(rate);
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        info_.durationUs = format_->duration;
    info_.hasVideo = true;
    info_.hasAudio = audio_ != nullptr;
    // SeekUs chooses its method from this name.
    info_.container = format_->iformat ? format_->iformat->name : "";
    info_.videoCodec = avcodec_get_name(video_->codec_id);
    if (audio_) info_.audioCodec = avcodec_get_name(audio_->codec_id);
}

bool FfmpegMovieDecoder::SetOutputSize(i32 width, i32 height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    outWidth_ = width;
    outHeight_ = height;
    return true;
}

MovieDecoder::Unit FfmpegMovieDecoder::Next() {
    if (!format_) return Unit::kError;
    for (;;) {
        // Video is taken before sound, so when both decoders hold output the picture comes first.
        if (TakeVideo()) {
            // A picture before skipUntilUs_ is pushed and then removed, and the loop looks for the
            // next unit.
            if (timeUs_ >= skipUntilUs_) return Unit::kVideo;
            pictures_.pop_back();  // before the place sought
            continue;
        }
        if (TakeAudio()) {
            // Sound that ends at or before the place sought is dropped; a piece that straddles it
            // is returned whole.
            if (nextAudioUs_ > skipUntilUs_) return Unit::kAudio;
            continue;
        }
        // The error is checked only after both decoders gave nothing, so output already decoded is
        // delivered first.
        if (!error_.empty()) return Unit::kError;
        if (draining_) return Unit::kEnd;
        // A false FeedPacket without an error means the container ended; the loop runs once more
        // to collect the flushed output, then returns kEnd.
        if (!FeedPacket() && !error_.empty()) return Unit::kError;
    }
}

bool FfmpegMovieDecoder::TakeVideo() {
    if (!video_) return false;
    // Each picture gets its own frame because it stays queued after the call.
    FramePtr picture(av_frame_alloc());
    if (!picture || avcodec_receive_frame(video_.get(), picture.get()) < 0) return false;
    // A picture without a time of its own, or one that would go back, follows the last one.
    const i64 step = info_.frameRate > 0 ? static_cast<i64>(1e6 / info_.frameRate) : 40000;
    const i64 expected = lastPictureUs_ < 0 ? 0 : lastPictureUs_ + step;
    const i64 pts = picture->best_effort_timestamp;
    timeUs_ = pts != AV_NOPTS_VALUE ? StreamTimeUs(pts, videoIndex_) : expected;
    // Times never repeat or go back, so the queue stays in time order.
    if (timeUs_ <= lastPictureUs_) timeUs_ = expected;
    lastPictureUs_ = timeUs_;
    // A picture with a side out of range is freed here and never queued.
    if (picture->width < 1 || picture->height < 1 || picture->width > kMaxSide ||
        picture->height > kMaxSide)
        return false;
    pictures_.push_back({std::move(picture), timeUs_});
    return true;
}

bool FfmpegMovieDecoder::TakeAudio() {
    if (!audio_) return false;
    // Frames the resampler cannot take, or that give no sound yet, are passed over.
    while (avcodec_receive_frame(audio_.get(), frame_.get()) >= 0) {
        const i64 pts = frame_->best_effort_timestamp;
        timeUs_ = pts != AV_NOPTS_VALUE ? StreamTimeUs(pts, audioIndex_) : nextAudioUs_;
        const bool converted = ResamplerFits(*frame_) && ConvertSound();
        // Unreferenced before returning, so frame_ is empty for the next receive.
        av_frame_unref(frame_.get());
        if (converted) return true;
    }
    return false;
}

bool FfmpegMovieDecoder::ConvertSound() {
    // An upper bound on output samples per channel, counting what the resampler still buffers.
    const int room = swr_get_out_samples(resampler_.get(), frame_->nb_samples);
    if (room < 1) return false;
    samples_.resize(static_cast<size_t>(room) * kAudioChannels);
    u8* out = reinterpret_cast<u8*>(samples_.data());
    const int made = swr_convert(resampler_.get(), &out, room,
                                 const_cast<const u8**>(frame_->extended_data), frame_->nb_samples);
    nextAudioUs_ =
        timeUs_ + static_cast<i64>(frame_->nb_samples) * 1000000 / std::max(frame_->sample_rate, 1);
    samples_.resize(static_cast<size_t>(std::max(made, 0)) * kAudioChannels);
    // A frame the resampler buffers whole gives no samples, and TakeAudio passes over it.
    return made > 0;
}

bool FfmpegMovieDecoder::FeedPacket() {
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read < 0) {
        // A plain end or a read error of the input ends the movie quietly; any other failure
        // drains too but leaves an error, which Next returns as kError.
        if (read != AVERROR_EOF && read != AVERROR(EIO)) error_ = "damaged stream";
        // The end: the decoders give out what they still hold.
        draining_ = true;
        if (video_) avcodec_send_packet(video_.get(), nullptr);
        if (audio_) avcodec_send_packet(audio_.get(), nullptr);
        return false;
    }
    // Packets of any other stream are dropped.
    AVCodecContext* codec = packet_->stream_index == videoIndex_   ? video_.get()
                            : packet_->stream_index == audioIndex_ ? audio_.get()
                                                                   : nullptr;
    if (codec) {
        const int sent = avcodec_send_packet(codec, packet_.get());
        // EAGAIN resets the count as a success does. Example: 65 refusals in a row set the error,
        // while one success between them starts the count again at 0.
        refused_ = sent < 0 && sent != AVERROR(EAGAIN) ? refused_ + 1 : 0;
        if (refused_ > kMaxRefusedPackets) error_ = "damaged stream: " + ErrorText(sent);
    }
    av_packet_unref(packet_.get());
    return true;
}

bool FfmpegMovieDecoder::ConvertPicture(u8* pixels, i32 pitch) {
    // The pitch must hold a full output row at 4 bytes a pixel. Example: width 640 needs a pitch
    // of at least 2560.
    if (pictures_.empty() || !pixels || pitch < outWidth_ * 4) return false;
    // The picture leaves the queue before scaling, so it is used up even when scaling fails.
    const FramePtr picture = std::move(pictures_.front().frame);
    pictures_.pop_front();
    const AVFrame* p = picture.get();
    // sws_getCachedContext keeps the context when nothing changed and builds a new one otherwise,
    // so pictures of changing size are handled.
    scaler_.reset(sws_getCachedContext(scaler_.release(), p->width, p->height,
                                       static_cast<AVPixelFormat>(p->format), outWidth_, outHeight_,
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return false;
    // BGRA is a single plane, so only the first pointer and pitch are filled.
    u8* planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int pitches[4] = {pitch, 0, 0, 0};
    // Success means every output row was written.
    return sws_scale(scaler_.get(), p->data, p->linesize, 0, p->height, planes, pitches) ==
           outHeight_;
}

bool FfmpegMovieDecoder::SeekUs(i64 us) {
    if (!format_) return false;
    // A negative time seeks to the start.
    const i64 target = std::max<i64>(us, 0);
    // An AVI file's index leads to the key frame before the place; an MPEG system stream has no
    // index and its timestamp search can land anywhere, so it is read again from its start.
    // Either way what comes before the place is decoded and dropped.
    const bool indexed = info_.container == "avi";
    // For AVI the target is in AV_TIME_BASE units, stream -1, and the seek lands at or before it;
    // the other branch goes back to byte 0.
    const int sought = indexed ? avformat_seek_file(format_.get(), -1, INT64_MIN, startUs_ + target,
                                                    startUs_ + target, 0)
                               : av_seek_frame(format_.get(), -1, 0, AVSEEK_FLAG_BYTE);
    // On failure nothing is reset, so decoding continues where it was.
    if (sought < 0) return false;
    // Flushing drops what the decoders held from before the jump.
    if (video_) avcodec_flush_buffers(video_.get());
    if (audio_) avcodec_flush_buffers(audio_.get());
    pictures_.clear();
    samples_.clear();
    draining_ = false;
    refused_ = 0;
    // Time tracking restarts, so the first picture after the seek is not pushed behind the old
    // times.
    lastPictureUs_ = -1;
    nextAudioUs_ = 0;
    skipUntilUs_ = target;
    error_.clear();
    return true;
}

i64 FfmpegMovieDecoder::StreamTimeUs(i64 pts, int streamIndex) const {
    // Rescaled from the stream's time base to microseconds. Example: pts 90000 in 1/90000 with
    // start 0 gives 1000000.
    const i64 us = av_rescale_q(pts, format_->streams[streamIndex]->time_base, AV_TIME_BASE_Q);
    // Times before the container's start become 0.
    return std::max<i64>(us - startUs_, 0);
}

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::Open(MovieInput& input, std::string* error) {
    // The library's own messages would go to standard error; failures are ours to report.
    av_log_set_level(AV_LOG_QUIET);
    auto decoder = std::make_unique<FfmpegMovieDecoder>();
    // A failed open destroys the decoder here, with the reason already in error.
    if (!decoder->Open(input, error)) return nullptr;
    return decoder;
}

}  // namespace vosk
