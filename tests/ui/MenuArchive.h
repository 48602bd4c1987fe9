#pragma once
// The interface-picture archive ("sys") of a menu test: PNG pictures written with libpng, packed
// with the packer and installed as the picture archive of its slot for the test's lifetime.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveKeys.h"
#include "core/Blowfish.h"
#include "core/ZArchiveFileReader3.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "graphics/pictures/PngWriter.h"
#include "support/TempDir.h"
#include "tools/paz/PazWriter.h"

namespace vosk::uitest {

class MenuArchive {
  public:
    static constexpr int kSlot = 4;

    MenuArchive() : keys_(ArchiveKeys::Defaults()) {
        indexKey_.SetKey(keys_.indexKeys[kSlot].data(), kArchiveKeyLength);
        entryKey_.SetKey(keys_.entryKeys[kSlot].data(), kArchiveKeyLength);
    }
    ~MenuArchive() {
        SetPictureArchiveReader(kSlot, nullptr);
        SetPictureKey("");
    }
    MenuArchive(const MenuArchive&) = delete;
    MenuArchive& operator=(const MenuArchive&) = delete;

    // A picture of the given size drawn by `paint` (x, y -> 0xAARRGGBB).
    template <typename Paint>
    void Add(const std::string& name, i32 width, i32 height, Paint paint) {
        ImageSurface picture;
        EXPECT_TRUE(picture.Create(width, height, 32));
        for (i32 y = 0; y < height; ++y) {
            for (i32 x = 0; x < width; ++x) {
                const u32 argb = paint(x, y);
                u8* p = picture.PixelAddress(x, y);
                for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(argb >> (8 * i));
            }
        }
        ASSERT_TRUE(SaveSurfacePng(&picture, dir_ / "picture.png"));
        entries_[name] = dir_.Read("picture.png");
    }
    void AddSolid(const std::string& name, i32 width, i32 height, u32 argb) {
        Add(name, width, height, [argb](i32, i32) { return argb; });
    }

    // Packs what was added (an archive is written even when empty) and installs it.
    void Install() {
        paz::PazWriter writer(paz::LayoutForKind(kSlot, 0, keys_));
        for (const auto& [name, bytes] : entries_) {
            paz::EntryOptions options;
            options.dataKey = paz::DataKeyForEntry(kSlot, name, keys_);
            writer.Add(name, bytes, options);
        }
        writer.Add("readme.txt", std::vector<u8>{'x'});
        ASSERT_TRUE(writer.Write(dir_ / "sys"));
        reader_ = std::make_unique<ZArchiveFileReader3>();
        reader_->SetIndexKey(&indexKey_);
        reader_->SetEntryKey(&entryKey_);
        reader_->SetStreamKey(keys_.dataKeys[kArchiveDataKey]);
        ASSERT_TRUE(reader_->Open((dir_ / "sys").c_str()));
        SetPictureArchiveReader(kSlot, reader_.get());
        SetPictureKey(keys_.dataKeys[kPictureDataKey]);
    }

  private:
    test::TempDir dir_;
    ArchiveKeys keys_;
    BlowfishEncryptionKey indexKey_;
    BlowfishEncryptionKey entryKey_;
    std::unique_ptr<ZArchiveFileReader3> reader_;
    std::map<std::string, std::vector<u8>> entries_;
};

}  // namespace vosk::uitest
