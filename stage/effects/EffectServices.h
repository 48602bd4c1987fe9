#pragma once
// What a screen effect needs of its surroundings, handed in by the engine that makes it: the
// compositor and the one effect layer it lends a surface to, the random numbers, the picture
// loader of the "sys" archive, the drawing interval setting and the log. Each may be missing:
// without a compositor or layer nothing is drawn, without random numbers every draw is 0, without
// a loader every picture is an empty screen-size one.
#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"

namespace vosk {

class CLayerManager;
class CrtRandom;
class EffectStage;
class ImageSurface;
class LayerEntry;
class TalkingVoice;

// A sound an effect rings: the crossing's bell, a cut-in's arrival.
class EffectSound {
  public:
    virtual ~EffectSound() = default;
    // Plays from the start at a volume in percent.
    virtual void Play(i32 percent) = 0;
    virtual void SetVolume(i32 percent) = 0;
};

// Where an effect's sound comes from: the system archive, or the sound-effect archive whose
// entries are enciphered.
enum class EffectSoundSource { kSystem, kSoundEffects };

inline constexpr i32 kEffectScreenWidth = 1024;
inline constexpr i32 kEffectScreenHeight = 640;

struct EffectServices {
    CLayerManager* layers = nullptr;
    LayerEntry* effectLayer = nullptr;
    CrtRandom* random = nullptr;
    // Loads a "sys" picture into the surface; false when the archive does not hold it.
    std::function<bool(ImageSurface*, const std::string& name, bool withAlpha)> loadPicture;
    // The least number of clock ticks between two drawn frames.
    std::function<i32()> drawInterval;
    std::function<void(const std::string&)> log;
    // Loads a sound; null when the archive does not hold it (the effect stays silent).
    std::function<std::unique_ptr<EffectSound>(const std::string& name, EffectSoundSource)>
        loadSound;
    // The sound-effect settings: muted, and the volume in percent.
    std::function<bool()> soundMuted;
    std::function<i32()> soundVolume;
    // Loads a background picture by name (a wide scroll's); false when there is none.
    std::function<bool(ImageSurface*, const std::string& name)> loadBackground;
    // A background picture already loaded (the engine's cache); null when it holds none.
    std::function<const ImageSurface*(const std::string& name)> findBackground;
    // The picture of the stage on screen (a window scroll without a picture name shows it);
    // null without a stage.
    std::function<const ImageSurface*()> stagePicture;
    // A picture the player has now seen (the cut-ins count as seen pictures).
    std::function<void(const std::string& name)> markSeen;
    // The engine's stage for the wide scrolls; null without an engine (they draw nothing).
    EffectStage* stage = nullptr;
    // The voice a talking picture speaks through; null: it stays silent.
    TalkingVoice* voice = nullptr;

    i32 Random() const;
    i32 DrawInterval() const;
    void Log(const std::string& line) const;
    std::unique_ptr<EffectSound> LoadSound(const std::string& name, EffectSoundSource from) const;
    bool SoundMuted() const { return soundMuted && soundMuted(); }
    i32 SoundVolume() const { return soundVolume ? soundVolume() : 100; }
    // A picture that cannot be loaded becomes an empty screen-size one with no name, so a missing
    // file hides its particles but never stops the effect.
    void LoadPicture(ImageSurface* surface, const std::string& name, bool withAlpha) const;
};

}  // namespace vosk
