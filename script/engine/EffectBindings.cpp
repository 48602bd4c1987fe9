/*
 * Fills the screen effects' service functions with lambdas that reach the process's globals each
 * time they run. Sounds load either from the sound-effect archive, read whole and deciphered into
 * memory first, or straight from the "sys" archive. Sound-effect mute and volume come from the
 * settings, with defaults when none are installed. Backgrounds come from the bg2 archive, and seen
 * pictures go into the shared name set.
 */
#include "script/engine/EffectBindings.h"

#include "core/ArcFourDummyFileReader.h"
#include "core/ArchiveKeys.h"
#include "core/NameSet.h"
#include "graphics/pictures/PictureLoader.h"
#include "shell/AppGlobals.h"
#include "shell/ArchiveAccess.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundDevice.h"
#include "stage/effects/ClipEffectSound.h"

namespace vosk {

namespace {

// A sound-effect entry is read whole and deciphered before the clip reads it.
std::unique_ptr<EffectSound> LoadSoundEffect(const std::string& name) {
    FileReader* archive = App().archives.Get(kArchiveSe);
    // Null when the archive is absent or has no entry by that name.
    if (!archive || !archive->OpenEntry(name)) return nullptr;
    ArcFourDummyFileReader deciphered;
    const std::string& key = App().archives.Keys().dataKeys[kSoundDataKey];
    // An empty key is handed over as null.
    const bool loaded = deciphered.Load(archive, key.empty() ? nullptr : key.c_str());
    (void)archive->CloseEntry();
    if (!loaded) return nullptr;
    return LoadClipEffectSound(&GetSoundDevice(), &deciphered, deciphered.GetName());
}

}  // namespace

void BindEffectSoundsAndPictures(EffectServices& effects) {
    effects.loadSound = [](const std::string& name, EffectSoundSource from) {
        if (from == EffectSoundSource::kSoundEffects) return LoadSoundEffect(name);
        return LoadClipEffectSound(&GetSoundDevice(), App().archives.Get(kArchiveSys), name);
    };
    // Muted only when settings exist and say so. The volume is 100 when there are no settings.
    effects.soundMuted = [] { return App().parameters && App().parameters->GetMuteSE(); };
    effects.soundVolume = [] { return App().parameters ? App().parameters->GetVolumeSE() : 100; };
    effects.loadBackground = [](ImageSurface* surface, const std::string& name) {
        // Backgrounds always load with the alpha flag set.
        return LoadPictureFromArchive(surface, kArchiveBg2, name, true);
    };
    effects.markSeen = [](const std::string& name) { GetSeenPictures().Add(name); };
}

}  // namespace vosk
