#include "graphics/pictures/PictureLoader.h"

#include "core/ArchiveSet.h"
#include "core/DebugLog.h"
#include "core/FileHandle.h"
#include "core/Rc4.h"
#include "graphics/pictures/ImageFilters.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngDecoder.h"
#include "graphics/pictures/SqzPlayer.h"

namespace vosk {
namespace {

constexpr u32 kSignatureSize = 8;

// An archive entry, deciphered as it is read when a key is given.
class ArchivePngSource : public PngSource {
  public:
    explicit ArchivePngSource(FileReader& reader) : reader_(reader) {}
    ~ArchivePngSource() override {
        // The key schedule is secret material: wipe it.
        volatile u8* p = reinterpret_cast<volatile u8*>(&rc4_);
        for (size_t i = 0; i < sizeof rc4_; ++i) p[i] = 0;
    }

    void SetKeyText(const std::string& keyText) {
        Rc4Init(&rc4_, reinterpret_cast<const u8*>(keyText.data()),
                static_cast<i32>(keyText.size()));
        enciphered_ = true;
    }

    i32 Read(u8* buffer, u32 count) override {
        const i32 got = reader_.Read(buffer, count);
        if (got > 0 && enciphered_) Rc4Crypt(&rc4_, buffer, static_cast<u32>(got));
        return got;
    }

  private:
    FileReader& reader_;
    Rc4State rc4_{};
    bool enciphered_ = false;
};

class FilePngSource : public PngSource {
  public:
    explicit FilePngSource(FReader& file) : file_(file) {}
    i32 Read(u8* buffer, u32 count) override { return file_.Read(buffer, count); }

  private:
    FReader& file_;
};

// What the reader found wrong with the entry's data, or else what the decoder did: the picture
// itself is damaged or deciphered with a wrong key.
std::string DescribeDecodeFailure(const FileReader& reader, const std::string& decoderError) {
    if (!reader.LastFailure().cause.empty()) return DescribeFailure(reader.LastFailure());
    std::string cause = "damaged or wrongly keyed, not loaded";
    if (!decoderError.empty()) cause += " (" + decoderError + ")";
    return DescribeFailure({reader.EntryFile(), cause});
}

// Exactly `count` bytes, or false.
bool ReadFully(PngSource& source, u8* buffer, u32 count) {
    u32 got = 0;
    while (got < count) {
        const i32 n = source.Read(buffer + got, count - got);
        if (n <= 0) return false;
        got += static_cast<u32>(n);
    }
    return true;
}

}  // namespace

bool LoadPictureFromArchive(ImageSurface* surface, int slot, const std::string& name,
                            bool withAlpha, std::string* why) {
    if (!surface) return false;
    if (slot >= kPictureArchiveSlots) {
        (void)surface->Create(-1, -1, 32);
        return false;
    }
    if (slot < 0) {
        surface->SetArchiveSlot(slot);
        surface->SetName("");
        return false;
    }
    FileReader* reader = GetPictureArchiveReader(slot);
    std::string failure;
    const bool opened = reader && reader->OpenEntry(name);
    if (!opened) {
        const std::string archive = std::string(ArchiveKindName(slot)) + ".paz";
        failure = reader ? DescribeFailure(reader->LastFailure())
                         : DescribeFailure({archive, "no archive is open"});
        (void)surface->Create(-1, -1, 32);
    }
    const bool ok = opened && LoadPicture(surface, reader, withAlpha, &failure);
    // Without this line a damaged picture or a wrong key shows only as an empty place.
    if (!ok && why) *why = failure;
    if (!ok && !why) WriteDebugLog("picture %s%s\n", name.c_str(), failure.c_str());
    if (!opened) return false;
    surface->SetArchiveSlot(slot);
    surface->SetName(ok ? name : std::string());
    return ok;
}

bool LoadPicture(ImageSurface* surface, FileReader* reader, bool withAlpha, std::string* why) {
    if (!surface || !reader) return false;
    {
        ArchivePngSource source(*reader);
        const std::string& pictureKey = GetPictureKey();
        if (!pictureKey.empty())
            source.SetKeyText(MakeEntryKeyText(reader->GetName(), reader->GetSize(), pictureKey));
        u8 signature[kSignatureSize];
        std::string decoderError;
        // The signature is deciphered with the rest but not compared: libpng only skips it.
        if (!ReadFully(source, signature, kSignatureSize) ||
            !PngDecoder::Decode(source, *surface, withAlpha, &decoderError)) {
            if (why) *why = DescribeDecodeFailure(*reader, decoderError);
            return false;
        }
    }
    if (!surface->Filters().IsApplied()) ApplyImageFilters(*surface);
    (void)LoadSqz(*surface, *reader);
    return true;
}

bool LoadPng(ImageSurface* surface, const std::string& path) {
    if (!surface) return false;
    surface->SetName(path);
    FReader file;
    if (!file.Open(path)) {
        if (!surface->IsReady()) (void)surface->Create(-1, -1, 32);
        return false;
    }
    FilePngSource source(file);
    u8 signature[kSignatureSize];
    if (!ReadFully(source, signature, kSignatureSize)) return false;
    return PngDecoder::Decode(source, *surface, false);
}

}  // namespace vosk
