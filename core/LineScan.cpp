#include "core/LineScan.h"

#include <bit>
#include <cstring>

#include "core/Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vosk {
namespace {

bool StartsLine(std::string_view text, size_t at) {
    return at == 0 || text[at - 1] == '\n';
}

bool EndsLine(std::string_view text, size_t at) {
    return at == text.size() || text[at] == '\n';
}

// The first line start at or after `at` where `match` holds. `wide` answers for the sixteen bytes
// at a pointer (and may read one more) a mask of the bytes where a match can begin, a superset
// of the matches: lines are then found sixteen bytes at a time, not one by one.
template <typename Wide, typename Match>
size_t FindLineStart(std::string_view text, size_t at, Wide&& wide, Match&& match) {
#if defined(__SSE2__)
    const __m128i feeds = _mm_set1_epi8('\n');
    // Whether the byte before the current sixteen is a line feed.
    unsigned afterFeed = StartsLine(text, at) ? 1 : 0;
    for (; text.size() - at > 16; at += 16) {
        const char* p = text.data() + at;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned ends =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)));
        for (unsigned hits = ((ends << 1) | afterFeed) & wide(p, bytes); hits; hits &= hits - 1) {
            const size_t hit = at + static_cast<size_t>(std::countr_zero(hits));
            if (match(hit)) return hit;
        }
        afterFeed = ends >> 15;
    }
#else
    (void)wide;
#endif
    for (; at < text.size(); ++at)
        if (StartsLine(text, at) && match(at)) return at;
    return text.size();
}

#if defined(__SSE2__)
unsigned Equal(__m128i bytes, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}
#endif

}  // namespace

const char* FindLineFeed(const char* p, const char* const end) {
    constexpr u64 kOnes = 0x0101010101010101ull;
    constexpr u64 kHighs = 0x8080808080808080ull;
    constexpr u64 kFeeds = kOnes * '\n';
    while (std::endian::native == std::endian::little && end - p >= 8) {
        u64 word = 0;
        std::memcpy(&word, p, sizeof word);
        const u64 x = word ^ kFeeds;
        const u64 zeros = (x - kOnes) & ~x & kHighs;
        if (zeros) return p + std::countr_zero(zeros) / 8;
        p += 8;
    }
    while (p != end && *p != '\n') ++p;
    return p;
}

size_t FindWholeLine(std::string_view text, std::string_view line, size_t from) {
    if (line.empty()) return std::string_view::npos;
    for (size_t at = text.find(line, from); at != std::string_view::npos;
         at = text.find(line, at + 1))
        if (StartsLine(text, at) && EndsLine(text, at + line.size())) return at;
    return std::string_view::npos;
}

size_t FindLineStartingWith(std::string_view text, size_t from, char a, char b) {
    return FindLineStart(
        text, from,
        [a, b]([[maybe_unused]] const char* p, [[maybe_unused]] auto bytes) {
#if defined(__SSE2__)
            return Equal(bytes, a) | Equal(bytes, b);
#else
            return 0u;
#endif
        },
        [&](size_t at) { return text[at] == a || text[at] == b; });
}

size_t FindValueOfPrefixedLine(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return std::string_view::npos;
    // The prefix's first two bytes sift the lines; the rest is compared at the few left.
    const char second = prefix.size() > 1 ? prefix[1] : prefix[0];
    const size_t secondAt = prefix.size() > 1 ? 1 : 0;
    const size_t at = FindLineStart(
        text, 0,
        [&]([[maybe_unused]] const char* p, [[maybe_unused]] auto bytes) {
#if defined(__SSE2__)
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + secondAt));
            return Equal(bytes, prefix[0]) & Equal(next, second);
#else
            return 0u;
#endif
        },
        [&](size_t at) {
            return text.substr(at, prefix.size()) == prefix && !EndsLine(text, at + prefix.size());
        });
    return at < text.size() ? at + prefix.size() : std::string_view::npos;
}

size_t CountNonEmptyLines(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return count + 1;
        if (end != at) ++count;
        at = end + 1;
    }
    return count;
}

}  // namespace vosk
