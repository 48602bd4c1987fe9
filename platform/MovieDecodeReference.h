#pragma once
// The movie benchmark's reference: every stream of a movie held in memory decoded by the decoding
// library alone (single-threaded, as the engine decodes), with nothing converted, scaled or shown.
// It lives here because the library's calls stay in this folder.
#include <vector>

#include "core/Types.h"

namespace vosk {

// The pictures decoded; -1 when the file does not open.
i64 DecodeMovieStreamsOnly(const std::vector<u8>& file);

}  // namespace vosk
