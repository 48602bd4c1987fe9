#include "sound/ReaderMovieInput.h"

#include <algorithm>

namespace vosk {

i64 ReaderMovieInput::Read(u8* buffer, i64 count) {
    // The reader takes 32-bit counts; a request never reaches past the entry.
    const i64 n = std::min<i64>({count, size_ - position_, i64{1} << 30});
    if (n <= 0) return 0;
    const i32 got = reader_.Read(buffer, static_cast<u32>(n));
    if (got < 0) return -1;
    position_ += std::min<i64>(got, n);
    return std::min<i64>(got, n);
}

bool ReaderMovieInput::Seek(i64 position) {
    if (position < 0 || position > size_) return false;
    if (!reader_.Seek(static_cast<u32>(position))) return false;
    position_ = position;
    return true;
}

}  // namespace vosk
