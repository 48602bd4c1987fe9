// Feeds arbitrary bytes to the character definition loader as the ".ani" file of a picture
// (plain or mirrored, for the stage or for a character layer), then plays what it made: every
// animator is stepped on a clock moved by hand and the mouths are given a voice.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CrtRandom.h"
#include "graphics/ManualGraphicsClock.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/CharDefinition.h"
#include "stage/StageRecord.h"
#include "support/MemoryReader.h"

using namespace vosk;

namespace {

ManualGraphicsClock& Clock() {
    static ManualGraphicsClock clock;
    SetGraphicsClock(&clock);
    return clock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const u8 mode = data[0];
    test::MemoryReader reader;
    reader.Put("girl.ani", std::vector<u8>(data + 1, data + size));
    SetPictureArchiveReader(kStandSlot, &reader);

    CrtRandom random(mode);
    AnimaterServices services;
    services.random = &random;
    ImageSurface target(320, 240, 32);
    StageRecord stage(&target, nullptr, services);
    CharDefinitionRequest request;
    request.pictureName = (mode & 1) ? "[hflip][vflip]girl.png" : "girl.png";
    request.slot = kStandSlot;
    request.target = &target;
    request.position = {mode & 0x70, 10};
    request.brightness = (mode & 2) ? 30 : 0;
    request.partPriority = (mode & 4) ? kBackgroundPartPriority : kStagePartPriority;
    request.composited = (mode & 8) != 0;
    request.serial = (mode & 0x80) ? 0x2A : 0;
    (void)LoadCharDefinition(stage, request);

    ManualGraphicsClock& clock = Clock();
    VoiceLevel voice{1000, 0, true};
    for (int step = 0; step < 40; ++step) {
        clock.AdvanceTicks(7);
        stage.Update(nullptr);
        voice.counter = step;
        voice.level = static_cast<u32>(step * 211 % 3000);
        for (auto& [name, lip] : stage.LipAnimaters())
            if (lip) lip->OnVoiceLevel(voice);
    }
    stage.RenderScroll(5, 5, false);
    SetPictureArchiveReader(kStandSlot, nullptr);
    return 0;
}
