#pragma once
// Pieces the stage tests share: small solid pictures, an archive slot filled from memory for
// the life of a test, and a stage owner whose voice the test sets.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "sound/VoiceLevelRecord.h"
#include "stage/StageInfo.h"
#include "support/MemoryReader.h"

namespace vosk::stagetest {

inline std::unique_ptr<ImageSurface> Solid(i32 width, i32 height, u32 argb) {
    auto surface = std::make_unique<ImageSurface>();
    EXPECT_TRUE(surface->Create(width, height, 32));
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x) *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) = argb;
    return surface;
}

// Puts a memory reader into picture archive slots and empties them again at the end. Slots
// given together share the reader, as the program's two "bg" readers read one archive.
class ScopedArchiveSlot {
  public:
    explicit ScopedArchiveSlot(int slot) : ScopedArchiveSlot({slot}) {}
    ScopedArchiveSlot(std::initializer_list<int> slots) : slots_(slots) {
        for (const int slot : slots_) SetPictureArchiveReader(slot, &reader);
    }
    ~ScopedArchiveSlot() {
        for (const int slot : slots_) SetPictureArchiveReader(slot, nullptr);
    }
    ScopedArchiveSlot(const ScopedArchiveSlot&) = delete;
    ScopedArchiveSlot& operator=(const ScopedArchiveSlot&) = delete;
    test::MemoryReader reader;

  private:
    std::vector<int> slots_;
};

class FakeStage : public StageInfo {
  public:
    bool IsOverlayShown() const override { return topLeft; }
    bool GetStageFlag() const override { return absolute; }
    const VoiceLevelRecord* GetVoiceRecord() const override { return &voice; }
    std::string GetVoiceName() const override { return voiceName; }
    std::string SpeakerPartName(const std::string& key) const override {
        return key == alias ? aliasOf : key;
    }
    void ComposeCharacterLayers() override { ++composes; }

    void Speak(u32 level) {
        voice.level = level;
        voice.fresh = 1;
        voice.counter = voice.counter + 1;
    }

    bool topLeft = false;
    bool absolute = false;
    VoiceLevelRecord voice;
    std::string voiceName;
    std::string alias, aliasOf;
    int composes = 0;
};

}  // namespace vosk::stagetest
