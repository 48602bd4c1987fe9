#include "storystate/SavedGameFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vosk {
namespace {

constexpr size_t kHeaderWordBytes = 4;
constexpr size_t kRouteBytes = 4;
constexpr size_t kInflateChunk = 64 * 1024;
// A real header (tag and a 36-byte comment) fits the first read many times over.
constexpr size_t kFirstHeaderRead = 4096;
// Saved text compresses to about a tenth; the backlog's repeated snapshots to less.
constexpr size_t kInflateGuessFactor = 16;

// The text up to the first NUL at or after `at`; false when no NUL is left in the buffer.
bool ReadNulText(std::span<const u8> file, size_t& at, std::string& text) {
    const u8* start = file.data() + at;
    const void* nul = std::memchr(start, 0, file.size() - at);
    if (!nul) return false;
    const size_t length = static_cast<size_t>(static_cast<const u8*>(nul) - start);
    text.assign(reinterpret_cast<const char*>(start), length);
    at += length + 1;
    return true;
}

struct InflateStream {
    z_stream z{};
    bool ready = false;
    InflateStream() { ready = inflateInit(&z) == Z_OK; }
    ~InflateStream() {
        if (ready) inflateEnd(&z);
    }
};

struct DeflateStream {
    z_stream z{};
    bool ready = false;
    DeflateStream() {
        ready =
            deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~DeflateStream() {
        if (ready) deflateEnd(&z);
    }
};

}  // namespace

std::string EncodeSaveHeader(const SavedGameHeader& header) {
    std::string bytes(kHeaderWordBytes, '\0');
    bytes += header.tag;
    bytes += '\0';
    bytes += header.comment;
    bytes += '\0';
    const u32 route = static_cast<u32>(header.route);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((route >> shift) & 0xFF);
    return bytes;
}

bool ParseSaveHeader(std::span<const u8> file, SavedGameHeader& header, size_t& bodyOffset) {
    if (file.size() < kHeaderWordBytes) return false;
    for (size_t i = 0; i < kHeaderWordBytes; ++i)
        if (file[i] != 0) return false;
    size_t at = kHeaderWordBytes;
    // cp932 trail bytes are never 0, so the first NUL ends each text.
    if (!ReadNulText(file, at, header.tag) || !ReadNulText(file, at, header.comment)) return false;
    if (file.size() - at < kRouteBytes) return false;
    u32 route = 0;
    for (size_t i = 0; i < kRouteBytes; ++i) route |= u32{file[at + i]} << (8 * i);
    header.route = static_cast<i32>(route);
    bodyOffset = at + kRouteBytes;
    return true;
}

namespace {

using FileCloser = int (*)(std::FILE*);
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

OpenFile OpenForReading(const std::string& path) {
    return OpenFile(std::fopen(path.c_str(), "rb"), std::fclose);
}

// Reads the file from its start until the header parses; `bytes` keeps what was read, the first
// bytes of the body after `bodyOffset` among them.
bool ReadHeaderFrom(std::FILE* file, SavedGameHeader& header, std::vector<u8>& bytes,
                    size_t& bodyOffset) {
    // The reads double, so a long comment is parsed a few times, not once per piece.
    for (size_t want = kFirstHeaderRead;; want = std::min(want * 2, kMaxSaveFileBytes)) {
        const size_t had = bytes.size();
        bytes.resize(want);
        const size_t got = std::fread(bytes.data() + had, 1, want - had, file);
        bytes.resize(had + got);
        if (ParseSaveHeader(bytes, header, bodyOffset)) return true;
        const bool wordIsZero = bytes.size() >= kHeaderWordBytes &&
                                std::all_of(bytes.begin(), bytes.begin() + kHeaderWordBytes,
                                            [](u8 byte) { return byte == 0; });
        if (got < want - had || !wordIsZero || want == kMaxSaveFileBytes) return false;
    }
}

// Runs the body through inflate to its end, as a load would, keeping none of it: `first` holds
// the body's bytes already read, `file` the rest. False on what a load refuses: a stream cut
// short or corrupt, bytes after its end, a body or a file over the limits.
bool BodyInflatesWhole(std::span<const u8> first, size_t fileBytesRead, std::FILE* file) {
    InflateStream stream;
    if (!stream.ready) return false;
    std::vector<u8> input(kInflateChunk);
    std::vector<u8> output(kInflateChunk);
    stream.z.next_in = const_cast<Bytef*>(first.data());
    stream.z.avail_in = static_cast<uInt>(first.size());
    size_t fileBytes = fileBytesRead;
    for (;;) {
        if (stream.z.avail_in == 0) {
            const size_t got = std::fread(input.data(), 1, input.size(), file);
            fileBytes += got;
            if (got == 0 || fileBytes > kMaxSaveFileBytes) return false;
            stream.z.next_in = input.data();
            stream.z.avail_in = static_cast<uInt>(got);
        }
        stream.z.next_out = output.data();
        stream.z.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream.z, Z_NO_FLUSH);
        if (stream.z.total_out > kMaxSaveBodyBytes) return false;
        if (result == Z_STREAM_END) return stream.z.avail_in == 0 && std::fgetc(file) == EOF;
        // With input and room both given, anything but progress is a damaged stream.
        if (result != Z_OK) return false;
    }
}

}  // namespace

bool ReadLoadableSaveHeader(const std::string& path, std::string_view tag,
                            SavedGameHeader& header) {
    const OpenFile file = OpenForReading(path);
    std::vector<u8> bytes;
    size_t bodyOffset = 0;
    if (!file || !ReadHeaderFrom(file.get(), header, bytes, bodyOffset)) return false;
    if (header.tag != tag) return false;
    const std::span<const u8> body = std::span<const u8>(bytes).subspan(bodyOffset);
    return BodyInflatesWhole(body, bytes.size(), file.get());
}

bool DeflateSaveBody(const std::string& body, std::string& compressed) {
    DeflateStream stream;
    if (!stream.ready || body.size() > UINT32_MAX) return false;
    compressed.resize(deflateBound(&stream.z, static_cast<uLong>(body.size())));
    stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.z.avail_in = static_cast<uInt>(body.size());
    stream.z.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.z.avail_out = static_cast<uInt>(compressed.size());
    if (deflate(&stream.z, Z_FINISH) != Z_STREAM_END) return false;
    compressed.resize(stream.z.total_out);
    return true;
}

bool InflateSaveBody(std::span<const u8> compressed, std::string& body) {
    body.clear();
    InflateStream stream;
    if (!stream.ready || compressed.size() > UINT32_MAX) return false;
    stream.z.next_in = const_cast<Bytef*>(compressed.data());
    stream.z.avail_in = static_cast<uInt>(compressed.size());
    // The room doubles from a guess: a large body is moved a few times, not once per chunk, and
    // zlib keeps no copy of its window between the few calls.
    size_t room =
        std::clamp(compressed.size() * kInflateGuessFactor, kInflateChunk, kMaxSaveBodyBytes);
    for (size_t used = 0;; room = std::min(room * 2, kMaxSaveBodyBytes)) {
        if (used >= kMaxSaveBodyBytes) return false;
        body.resize(room);
        const uInt space = static_cast<uInt>(std::min<size_t>(room - used, UINT32_MAX));
        stream.z.next_out = reinterpret_cast<Bytef*>(body.data() + used);
        stream.z.avail_out = space;
        const int result = inflate(&stream.z, Z_NO_FLUSH);
        used += space - stream.z.avail_out;
        body.resize(used);
        // Bytes after the stream's end belong to no save: the file was spliced or damaged.
        if (result == Z_STREAM_END) return stream.z.avail_in == 0;
        // Z_BUF_ERROR with input used up: the stream stops before its end (truncated file).
        if (result != Z_OK) return false;
    }
}

bool SplitAtTab(std::string_view line, std::string_view& key, std::string_view& value) {
    // Keys are short: a plain walk finds the TAB sooner than a library search.
    size_t tab = 0;
    while (tab < line.size() && line[tab] != '\t') ++tab;
    key = line.substr(0, tab);
    value = tab < line.size() ? line.substr(tab + 1) : std::string_view();
    return tab < line.size();
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
    bytes.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) return false;
    char chunk[16384];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, got);
        if (bytes.size() > limit) return false;
        if (got < sizeof chunk) return std::ferror(file.get()) == 0;
    }
}

}  // namespace vosk
