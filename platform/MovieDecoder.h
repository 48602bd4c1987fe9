#pragma once
// The movie front of the platform: demultiplexes a movie file (MPEG-1 system stream or AVI),
// decodes its first video and first audio stream, scales the pictures to a size the caller
// chooses as 32-bit pixels (bytes blue, green, red, alpha) and turns the sound into 16-bit stereo
// at the mixer's rate. The bytes come through a MovieInput the caller owns, so a movie streams
// straight out of an archive entry. Nothing of the decoding library shows in this header.
//
// One thread at a time; the input must outlive the decoder.
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk {

// Where the movie's bytes come from: a file of a known size read and positioned at will.
class MovieInput {
  public:
    virtual ~MovieInput() = default;
    // Up to `count` bytes at the current position; 0 at the end, negative on a read error.
    virtual i64 Read(u8* buffer, i64 count) = 0;
    // Moves to an absolute position; false when it lies outside 0..Size().
    [[nodiscard]] virtual bool Seek(i64 position) = 0;
    virtual i64 Size() const = 0;
};

struct MovieInfo {
    i32 width = 0;  // of the coded pictures
    i32 height = 0;
    // Pictures per second; 0 when the file does not say.
    double frameRate = 0.0;
    // Microseconds; -1 when the file does not say.
    i64 durationUs = -1;
    bool hasVideo = false;
    bool hasAudio = false;
    std::string container;
    std::string videoCodec;
    std::string audioCodec;
};

class MovieDecoder {
  public:
    // The sound's output format.
    static constexpr i32 kAudioRate = 44100;
    static constexpr i32 kAudioChannels = 2;
    // Largest picture side accepted, in the file and as a target.
    static constexpr i32 kMaxSide = 4096;

    enum class Unit { kVideo, kAudio, kEnd, kError };

    // Null, with the reason in `error`, when the input is not a movie with a decodable video
    // stream (an audio-only file is refused too).
    static std::unique_ptr<MovieDecoder> Open(MovieInput& input, std::string* error);
    virtual ~MovieDecoder() = default;

    virtual const MovieInfo& Info() const = 0;
    // The size pictures are scaled to (the coded size until set); false for a size outside
    // 1..kMaxSide.
    virtual bool SetOutputSize(i32 width, i32 height) = 0;
    // Decodes until one picture or one piece of sound is ready, or the stream ends. A picture
    // joins the queue of decoded pictures (oldest first). A damaged stream ends in kError (with
    // the reason in LastError), never in a read outside the input.
    virtual Unit Next() = 0;
    virtual size_t QueuedPictures() const = 0;
    // The presentation time of queued picture `index` (0: the oldest) in microseconds from the
    // start; -1 past the queue's end.
    virtual i64 QueuedPictureUs(size_t index) const = 0;
    // Writes the oldest queued picture at the output size into `pixels` (rows `pitch` bytes
    // apart, the alpha bytes 255) and takes it off the queue; false when none is queued.
    virtual bool ConvertPicture(u8* pixels, i32 pitch) = 0;
    // Takes the oldest queued picture off unseen (a late one).
    virtual void DropPicture() = 0;
    // After kAudio: the sound, interleaved stereo frames at kAudioRate.
    virtual const std::vector<i16>& Samples() const = 0;
    // The presentation time of the last unit in microseconds from the start of the movie.
    virtual i64 TimeUs() const = 0;
    virtual const std::string& LastError() const = 0;
    // Moves the reading to `us` microseconds from the start: the queued pictures are dropped,
    // the decoders start afresh at a key frame before the place, and what comes before the place
    // is decoded and dropped. False (nothing changed) when the container cannot seek.
    virtual bool SeekUs(i64 us) = 0;
};

}  // namespace vosk
