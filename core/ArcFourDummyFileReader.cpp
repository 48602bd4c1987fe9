/*
 * Keeps one entry of another reader in memory. Load copies the source's open entry whole. When the
 * source reports entry mode 0, a key string is given and the entry is not empty, Load also fills
 * an RC4 key stream as long as the entry, keyed by text built from the entry name, size and key
 * string. Read copies held bytes and XORs each with the key-stream byte at the same offset, so any
 * Seek position deciphers the same way. Open and OpenEntry only set or match the name.
 */
#include "core/ArcFourDummyFileReader.h"

#include <algorithm>
#include <cstring>

#include "core/Rc4.h"

namespace vosk {

ArcFourDummyFileReader::ArcFourDummyFileReader(const char* name) : entryName_(name ? name : "") {}

// Any earlier data is dropped first, and the new block becomes data_ only after the whole entry is
// read, so a failed Load leaves Read returning -1.
bool ArcFourDummyFileReader::Load(FileReader* source, const char* keyString) {
    ClearFailure();
    if (!source || source->GetName().empty()) return Fail("", "no entry is open");
    (void)Close();
    size_ = source->GetSize();
    entryName_ = source->GetName();
    position_ = 0;
    auto data = std::make_unique<MemBlock>();
    if (size_ && !AllocMemBlock(size_, *data, kMemNew)) {
        size_ = 0;
        return Fail(source->EntryFile(),
                    "no memory for its " + std::to_string(source->GetSize()) + " bytes");
    }
    u32 got = 0;
    // A single Read may return fewer bytes than asked; the loop keeps going until the entry is
    // full, and stops on zero or a negative result.
    while (got < size_) {
        const i32 n = source->Read(data->pointer + got, size_ - got);
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    if (got < size_) {
        const EntryFailure& why = source->LastFailure();
        const std::string read = std::to_string(got) + " of its " + std::to_string(size_) + " bytes";
        size_ = 0;
        // The source's own failure wins; without one the message reads, for example, "it ends
        // after 100 of its 400 bytes".
        return why.cause.empty() ? Fail(source->EntryFile(), "it ends after " + read) : Fail(why);
    }
    data_ = std::move(data);
    keyText_.clear();
    if (source->GetEntryMode() == 0 && keyString && size_) {
        keyText_ = MakeEntryKeyText(entryName_, size_, keyString);
        keyStream_ = std::make_unique<MemBlock>(size_, kMemNew);
        if (keyStream_->empty()) {
            (void)Close();
            return Fail(source->EntryFile(), "no memory for its key stream");
        }
        Rc4State state;
        Rc4Init(&state, reinterpret_cast<const u8*>(keyText_.c_str()),
                static_cast<i32>(keyText_.size()));
        Rc4KeyStream(&state, keyStream_->pointer, size_);
    }
    return true;
}

bool ArcFourDummyFileReader::Open(const char* name) {
    entryName_ = name ? name : "";
    return true;
}

bool ArcFourDummyFileReader::CloseSources() {
    sourceName_.clear();
    return true;
}

bool ArcFourDummyFileReader::OpenEntry(const char* name) {
    if (!name || entryName_ != name) return false;
    position_ = 0;
    return true;
}

// Returns -1 before a successful Load and 0 at the end; for example, size 400, position 390 and
// count 64 give n = 10.
i32 ArcFourDummyFileReader::Read(void* buffer, u32 count) {
    if (!data_) return -1;
    if (position_ >= size_) return 0;
    const u32 n = std::min(count, size_ - position_);
    u8* out = static_cast<u8*>(buffer);
    std::memcpy(out, data_->pointer + position_, n);
    if (keyStream_) XorWithKeyStream(out, n, keyStream_->pointer + position_, n, 0);
    position_ += n;
    return static_cast<i32>(n);
}

// A position equal to the size is refused, even though a Read there would simply return 0.
bool ArcFourDummyFileReader::Seek(u32 position) {
    if (!data_ || position >= size_) return false;
    position_ = position;
    return true;
}

bool ArcFourDummyFileReader::Close() {
    data_.reset();
    keyStream_.reset();
    size_ = 0;
    position_ = 0;
    return true;
}

}  // namespace vosk
