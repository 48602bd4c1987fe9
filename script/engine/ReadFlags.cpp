/*
 * Holds the read bits in a fixed array and moves them to and from a zlib-compressed file through
 * Load and Save. The dirty flag links the two: MarkRead sets it, while Clear, Load and a
 * successful Save clear it.
 */
#include "script/engine/ReadFlags.h"

#include "core/FileReplacement.h"
#include "core/ZlibStreams.h"

namespace vosk {

namespace {
constexpr u32 kStreamBufferSize = 1024;
}

bool ReadFlags::Locate(i32 id, u32& byteIndex, u8& mask) {
    // Through the cast, a negative id becomes 2^31 or more, so the single bound check rejects it
    // as well. For example, id 10 maps to byte 1 with mask 0x04.
    const u32 bit = static_cast<u32>(id);
    if (bit >= kReadFlagCount) return false;
    byteIndex = bit / 8;
    mask = static_cast<u8>(1u << (bit % 8));
    return true;
}

bool ReadFlags::IsRead(i32 id) const {
    u32 byteIndex = 0;
    u8 mask = 0;
    return Locate(id, byteIndex, mask) && (bits_[byteIndex] & mask) != 0;
}

void ReadFlags::MarkRead(i32 id) {
    u32 byteIndex = 0;
    u8 mask = 0;
    if (!Locate(id, byteIndex, mask)) return;
    bits_[byteIndex] |= mask;
    dirty_ = true;
}

void ReadFlags::Clear() {
    bits_.fill(0);
    dirty_ = false;
}

bool ReadFlags::Load() {
    Clear();
    if (path_.empty()) return false;
    ZInflator inflator(kStreamBufferSize);
    if (!inflator.Open(path_)) return false;
    u32 got = 0;
    // A read may return fewer bytes than requested, so the loop continues until the bitmap is full
    // or the stream stops.
    while (got < kReadFlagBytes) {
        const int n = inflator.Read(bits_.data() + got, kReadFlagBytes - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    // A bitmap whose stream turns out damaged (its checksum too) is not trusted: a line marked
    // read by mistake would be skipped unseen.
    if (got < kReadFlagBytes || !inflator.Close()) {
        Clear();
        return false;
    }
    return true;
}

bool ReadFlags::Save() {
    if (path_.empty()) return false;
    if (!dirty_) return true;
    FileReplacement replacement(path_);
    if (replacement.TempPath().empty()) return false;
    bool written = false;
    {
        ZDeflator deflator(kStreamBufferSize);
        written = deflator.Open(replacement.TempPath().c_str());
        written = written && deflator.Write(bits_.data(), kReadFlagBytes);
        // Close runs even after a failed write, and its own result also decides whether the save
        // succeeded.
        written = deflator.Close() && written;
    }
    if (!written || !replacement.Commit()) return false;
    dirty_ = false;
    return true;
}

}  // namespace vosk
