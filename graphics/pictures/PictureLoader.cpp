#include "graphics/pictures/PictureLoader.h"

#include <vector>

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

// A reader's open entry, deciphered as it is read when a key is given.
class EntryPngSource : public PngSource {
  public:
    explicit EntryPngSource(FileReader& reader) : reader_(reader) {}
    ~EntryPngSource() override {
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

// Where a picture was found or looked for, as the log names it: an archive slot, or -1 for the
// loose files.
constexpr int kLooseFiles = -1;

std::string PlaceName(int slot) {
    if (slot == kLooseFiles) return "beside the archives";
    return std::string("in \"") + ArchiveKindName(slot) + ".paz\"";
}

// What the reader found wrong with the entry's data, or else what the decoder did: the picture
// itself is damaged (or, in an archive, deciphered with a wrong key).
std::string DescribeDecodeFailure(const FileReader& reader, bool loose,
                                  const std::string& decoderError) {
    if (!reader.LastFailure().cause.empty()) return DescribeFailure(reader.LastFailure());
    std::string cause = loose ? "damaged, not loaded" : "damaged or wrongly keyed, not loaded";
    if (!decoderError.empty()) cause += " (" + decoderError + ")";
    if (loose) return " " + PlaceName(kLooseFiles) + ": " + cause;
    return DescribeFailure({reader.EntryFile(), cause});
}

// Decodes the reader's open entry, deciphering it under the entry key text unless that is
// empty; then the surface's filters and the ".sqz" side file. On failure `why`, when given,
// tells the cause (`loose`: the entry is a file beside the archives).
bool DecodeEntry(ImageSurface& surface, FileReader& reader, bool withAlpha,
                 const std::string& entryKeyText, bool loose, std::string* why) {
    {
        EntryPngSource source(reader);
        if (!entryKeyText.empty()) source.SetKeyText(entryKeyText);
        u8 signature[kSignatureSize];
        std::string decoderError;
        // The signature is deciphered with the rest but not compared: libpng only skips it.
        if (!ReadFully(source, signature, kSignatureSize) ||
            !PngDecoder::Decode(source, surface, withAlpha, &decoderError)) {
            if (why) *why = DescribeDecodeFailure(reader, loose, decoderError);
            return false;
        }
    }
    if (!surface.Filters().IsApplied()) ApplyImageFilters(surface);
    (void)LoadSqz(surface, reader);
    return true;
}

// Loads the open entry of the place's reader (only archive entries are enciphered) and names the
// surface after it: its filters apply, and an empty name marks a picture that did not load. Why
// it failed goes to `why` when the caller asks, else to the log.
bool LoadFoundPicture(ImageSurface& surface, FileReader& reader, int slot, const std::string& name,
                      bool withAlpha, std::string* why) {
    std::string failure;
    const bool ok = slot != kLooseFiles
                        ? LoadPicture(&surface, &reader, withAlpha, &failure)
                        : DecodeEntry(surface, reader, withAlpha, std::string(), true, &failure);
    // Without this line a damaged picture or a wrong key shows only as an empty place.
    if (!ok && why) *why = failure;
    if (!ok && !why) WriteDebugLog("picture %s%s\n", name.c_str(), failure.c_str());
    surface.SetArchiveSlot(slot);
    surface.SetName(ok ? name : std::string());
    return ok;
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
    if (!reader || !reader->OpenEntry(name)) {
        const std::string failure =
            reader ? DescribeFailure(reader->LastFailure())
                   : DescribeFailure({std::string(ArchiveKindName(slot)) + ".paz",
                                      "no archive is open"});
        if (why) *why = failure;
        else WriteDebugLog("picture %s%s\n", name.c_str(), failure.c_str());
        (void)surface->Create(-1, -1, 32);
        return false;
    }
    return LoadFoundPicture(*surface, *reader, slot, name, withAlpha, why);
}

bool LoadLooseFilePicture(ImageSurface* surface, const std::string& name, int lastSlot) {
    if (!surface) return false;
    std::vector<int> places{kLooseFiles, kArchiveSys};
    if (lastSlot >= 0 && lastSlot < kPictureArchiveSlots && lastSlot != kArchiveSys)
        places.push_back(lastSlot);
    std::string looked;
    for (const int place : places) {
        FileReader* reader =
            place == kLooseFiles ? GetLoosePictureReader() : GetPictureArchiveReader(place);
        if (reader && reader->OpenEntry(name))
            return LoadFoundPicture(*surface, *reader, place, name, true, nullptr);
        looked += (looked.empty() ? "" : ", ") + PlaceName(place);
        // A place that holds the picture but cannot give it says why.
        if (reader && !reader->LastFailure().absent && !reader->LastFailure().cause.empty())
            looked += ": " + reader->LastFailure().cause;
    }
    WriteDebugLog("picture %s: not found %s\n", name.c_str(), looked.c_str());
    (void)surface->Create(-1, -1, 32);
    return false;
}

bool LoadPicture(ImageSurface* surface, FileReader* reader, bool withAlpha, std::string* why) {
    if (!surface || !reader) return false;
    const std::string& pictureKey = GetPictureKey();
    const std::string entryKeyText =
        pictureKey.empty() ? std::string()
                           : MakeEntryKeyText(reader->GetName(), reader->GetSize(), pictureKey);
    return DecodeEntry(*surface, *reader, withAlpha, entryKeyText, false, why);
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
