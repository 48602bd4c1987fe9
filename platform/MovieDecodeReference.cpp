/*
 * Counts the pictures a movie held in memory decodes to, with the decoding library reading through
 * I/O callbacks over the byte vector. Memory is the shared cursor: ReadMemory and SeekMemory move
 * its position as the format context reads packets. Every stream with a decoder gets its packets
 * and is drained after each one, then flushed at the end; only frames of video streams are
 * counted, and streams without a decoder are skipped.
 */
#include "platform/MovieDecodeReference.h"

#include <algorithm>
#include <cstring>

#include "platform/FfmpegHandles.h"

namespace vosk {
namespace {

using namespace ffmpeg;

struct Memory {
    const std::vector<u8>* file = nullptr;
    i64 position = 0;
};

int ReadMemory(void* opaque, u8* buffer, int size) {
    auto* m = static_cast<Memory*>(opaque);
    // The bytes left after the position cap the read, and at or past the end the library gets
    // end-of-file. Example: size 100, position 90, request 32 gives 10.
    const i64 n = std::min<i64>(size, static_cast<i64>(m->file->size()) - m->position);
    if (n <= 0) return AVERROR_EOF;
    std::memcpy(buffer, m->file->data() + m->position, static_cast<size_t>(n));
    m->position += n;
    return static_cast<int>(n);
}

i64 SeekMemory(void* opaque, i64 offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    const i64 size = static_cast<i64>(m->file->size());
    // A size query is answered whether or not the force bit is set.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
    const i64 target = ffmpeg::SeekTarget(offset, whence, m->position, size);
    // Targets outside 0..size fail and leave the position unchanged.
    if (target < 0 || target > size) return -1;
    return m->position = target;
}

struct InputClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

CodecPtr OpenDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // Single-threaded, as the engine's decoder is opened, so both decode at the same pace.
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

i64 Drain(AVCodecContext* codec, AVFrame* frame) {
    i64 n = 0;
    while (avcodec_receive_frame(codec, frame) >= 0) ++n;
    return n;
}

}  // namespace

i64 DecodeMovieStreamsOnly(const std::vector<u8>& file) {
    Memory memory{&file, 0};
    auto* buffer = static_cast<u8*>(av_malloc(kIoBufferSize));
    IoPtr io(
        avio_alloc_context(buffer, kIoBufferSize, 0, &memory, ReadMemory, nullptr, SeekMemory));
    AVFormatContext* raw = avformat_alloc_context();
    raw->pb = io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure the library frees the context itself, so it is wrapped only after success.
    if (avformat_open_input(&raw, nullptr, nullptr, nullptr) < 0) return -1;
    std::unique_ptr<AVFormatContext, InputClose> format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) return -1;
    std::vector<CodecPtr> decoders(raw->nb_streams);
    for (unsigned i = 0; i < raw->nb_streams; ++i) decoders[i] = OpenDecoder(raw->streams[i]);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    i64 pictures = 0;
    auto count = [&](unsigned index, i64 n) {
        if (raw->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) pictures += n;
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        const unsigned index = static_cast<unsigned>(packet->stream_index);
        // Packets of streams without a decoder, or with an index out of range, are skipped.
        if (index < decoders.size() && decoders[index]) {
            avcodec_send_packet(decoders[index].get(), packet.get());
            count(index, Drain(decoders[index].get(), frame.get()));
        }
        av_packet_unref(packet.get());
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (!decoders[i]) continue;
        // A null packet starts draining, so this last drain yields the frames the decoder still
        // held.
        avcodec_send_packet(decoders[i].get(), nullptr);
        count(i, Drain(decoders[i].get(), frame.get()));
    }
    return pictures;
}

}  // namespace vosk
