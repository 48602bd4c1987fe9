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

// Decodes the reader's open entry, deciphering it under the entry key text unless that is
// empty; then the surface's filters and the ".sqz" side file.
bool DecodeEntry(ImageSurface& surface, FileReader& reader, bool withAlpha,
                 const std::string& entryKeyText) {
    {
        EntryPngSource source(reader);
        if (!entryKeyText.empty()) source.SetKeyText(entryKeyText);
        u8 signature[kSignatureSize];
        // The signature is deciphered with the rest but not compared: libpng only skips it.
        if (!ReadFully(source, signature, kSignatureSize)) return false;
        if (!PngDecoder::Decode(source, surface, withAlpha)) return false;
    }
    if (!surface.Filters().IsApplied()) ApplyImageFilters(surface);
    (void)LoadSqz(surface, reader);
    return true;
}

// Where a picture was found or looked for, as the log names it: an archive slot, or -1 for the
// loose files.
constexpr int kLooseFiles = -1;

std::string PlaceName(int slot) {
    if (slot == kLooseFiles) return "beside the archives";
    return std::string("in \"") + ArchiveKindName(slot) + ".paz\"";
}

// Loads the open entry of the place's reader (only archive entries are enciphered) and names the
// surface after it: its filters apply, and an empty name marks a picture that did not load.
bool LoadFoundPicture(ImageSurface& surface, FileReader& reader, int slot, const std::string& name,
                      bool withAlpha) {
    const bool keyed = slot != kLooseFiles;
    const bool ok = keyed ? LoadPicture(&surface, &reader, withAlpha)
                          : DecodeEntry(surface, reader, withAlpha, std::string());
    // Without this line a damaged picture or a wrong key shows only as an empty place.
    if (!ok)
        WriteDebugLog("picture %s %s: %s, not loaded\n", name.c_str(), PlaceName(slot).c_str(),
                      keyed ? "damaged or wrongly keyed" : "damaged");
    surface.SetArchiveSlot(slot);
    surface.SetName(ok ? name : std::string());
    return ok;
}

}  // namespace

bool LoadPictureFromArchive(ImageSurface* surface, int slot, const std::string& name,
                            bool withAlpha) {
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
        WriteDebugLog("picture %s: not found %s\n", name.c_str(), PlaceName(slot).c_str());
        (void)surface->Create(-1, -1, 32);
        return false;
    }
    return LoadFoundPicture(*surface, *reader, slot, name, withAlpha);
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
            return LoadFoundPicture(*surface, *reader, place, name, true);
        looked += (looked.empty() ? "" : ", ") + PlaceName(place);
    }
    WriteDebugLog("picture %s: not found %s\n", name.c_str(), looked.c_str());
    (void)surface->Create(-1, -1, 32);
    return false;
}

bool LoadPicture(ImageSurface* surface, FileReader* reader, bool withAlpha) {
    if (!surface || !reader) return false;
    const std::string& pictureKey = GetPictureKey();
    const std::string entryKeyText =
        pictureKey.empty() ? std::string()
                           : MakeEntryKeyText(reader->GetName(), reader->GetSize(), pictureKey);
    return DecodeEntry(*surface, *reader, withAlpha, entryKeyText);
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
