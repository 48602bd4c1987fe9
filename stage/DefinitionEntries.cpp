/*
 * Reads a picture definition file through one EntryReader: first the header, then each entry in
 * turn, handing every entry to the caller's callback as soon as it is whole. Every read goes
 * through ReadExactly, which checks the count against left_, the bytes not yet taken from the
 * reader's size, so no width, height or count in the file can make it read past the end. At the
 * first fault Fail writes one log line naming the file and the entry, and the whole read returns
 * false.
 */
#include "stage/DefinitionEntries.h"

#include "core/DebugLog.h"

namespace vosk {
namespace {

// The only version accepted; it is the first u16 of the header.
constexpr u16 kDefinitionVersion = 0x0100;
// Version, entry count, then 4 bytes that are taken but never looked at.
constexpr u32 kHeaderBytes = 8;
// Five u16 fields: width, height, bits per pixel, x, y.
constexpr u32 kImageHeaderBytes = 10;
// Part names are short words; anything longer is not a definition file.
constexpr size_t kLongestName = 1024;

// Little-endian: the bytes 0x00, 0x01 give 0x0100.
u16 U16At(const u8* bytes) {
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// Reads one file; Fail() reports why it stops.
class EntryReader {
  public:
    // The budget starts at the reader's GetSize() and only shrinks as reads succeed.
    EntryReader(FileReader& reader, const std::string& fileName)
        : reader_(reader), fileName_(fileName), left_(reader.GetSize()) {}

    bool ReadAll(const std::function<void(DefinitionFileEntry&)>& take);

  private:
    // Once the header is read, entry_ is not 0, so the message names "entry n of count". It always
    // returns false, so callers can write `return Fail(...)`.
    bool Fail(const char* why) {
        if (entry_ == 0)
            WriteDebugLog("picture definition %s: %s\n", fileName_.c_str(), why);
        else
            WriteDebugLog("picture definition %s, entry %u of %u: %s\n", fileName_.c_str(), entry_,
                          count_, why);
        return false;
    }
    bool ReadExactly(void* buffer, u32 count);
    bool ReadName(std::string* name);
    bool ReadEntry(DefinitionFileEntry* entry);
    bool ReadImage(DefinitionFileEntry* entry);

    FileReader& reader_;
    const std::string& fileName_;
    u32 left_;
    // The entry being read (from 1; 0 while the header is) and how many the header promises.
    u32 entry_ = 0;
    u32 count_ = 0;
};

// A count larger than what is left fails before anything is read. A short read also fails, and
// then left_ is not reduced.
bool EntryReader::ReadExactly(void* buffer, u32 count) {
    if (count > left_) return false;
    if (reader_.Read(buffer, count) != static_cast<i32>(count)) return false;
    left_ -= count;
    return true;
}

// Takes bytes up to the NUL, which is not kept. A name may hold 1024 characters; a 1025th non-NUL
// byte, or running out of bytes, fails.
bool EntryReader::ReadName(std::string* name) {
    char c = 0;
    while (ReadExactly(&c, 1)) {
        if (c == '\0') return true;
        if (name->size() >= kLongestName) return false;
        name->push_back(c);
    }
    return false;
}

bool EntryReader::ReadAll(const std::function<void(DefinitionFileEntry&)>& take) {
    u8 header[kHeaderBytes];
    if (!ReadExactly(header, sizeof header)) return Fail("shorter than its header");
    if (U16At(header) != kDefinitionVersion) return Fail("not version 0x0100");
    // A count the file cannot hold is found at the entry where the bytes run out: the entries
    // before it are whole and are kept.
    count_ = U16At(header + 2);
    // Counting from 1 lets Fail tell a header fault (entry_ 0) from an entry fault. A count of 0
    // hands nothing on and returns true.
    for (entry_ = 1; entry_ <= count_; ++entry_) {
        DefinitionFileEntry entry;
        // ReadEntry has already logged the fault.
        if (!ReadEntry(&entry)) return false;
        take(entry);
    }
    return true;
}

// Splits the name at its first blank: "eye 3" gives part "eye" and text "3". A name that ends in
// the blank gives empty text.
bool EntryReader::ReadEntry(DefinitionFileEntry* entry) {
    std::string name;
    if (!ReadName(&name)) return Fail("entry name cut short");
    const size_t blank = name.find(' ');
    if (blank == std::string::npos) return Fail("entry name without a blank");
    entry->part = name.substr(0, blank);
    entry->text = name.substr(blank + 1);
    u8 header[kImageHeaderBytes];
    if (!ReadExactly(header, sizeof header)) return Fail("image header cut short");
    entry->width = U16At(header);
    entry->height = U16At(header + 2);
    entry->bits = U16At(header + 4);
    entry->placement = {U16At(header + 6), U16At(header + 8)};
    return ReadImage(entry);
}

// The size is worked out in 64 bits, so 65535 x 65535 x 4 cannot wrap. For example, 100 x 50 at 32
// bits gives 20000 bytes. Bits below 8, or a width or height of 0, give size 0: the entry is kept
// with no image and no check of its depth.
bool EntryReader::ReadImage(DefinitionFileEntry* entry) {
    const u64 bytesPerPixel = entry->bits / 8;
    const u64 size = static_cast<u64>(entry->width) * entry->height * bytesPerPixel;
    if (size == 0) return true;
    if (entry->bits != 8 && entry->bits != 16 && entry->bits != 24 && entry->bits != 32)
        return Fail("image of an unknown bit depth");
    // Checked before the surface is created, so a size the file cannot hold never allocates a
    // picture.
    if (size > left_) return Fail("image runs past the end of the file");
    auto image = std::make_unique<ImageSurface>();
    if (!image->Create(entry->width, entry->height, entry->bits))
        return Fail("image cannot be made");
    // The file's rows lie back to back, and each one is read to the start of its own row in the
    // surface.
    const u32 row = static_cast<u32>(entry->width * bytesPerPixel);
    for (i32 y = 0; y < entry->height; ++y) {
        if (!ReadExactly(image->PixelAddress(0, y), row)) return Fail("image rows cut short");
    }
    // The image is only handed over once every row is read; on a fault the unique_ptr drops the
    // partial surface.
    entry->image = std::move(image);
    return true;
}

}  // namespace

bool ReadDefinitionEntries(FileReader& reader, const std::string& fileName,
                           const std::function<void(DefinitionFileEntry&)>& take) {
    EntryReader entries(reader, fileName);
    return entries.ReadAll(take);
}

}  // namespace vosk
