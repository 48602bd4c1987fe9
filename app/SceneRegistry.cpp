#include "app/SceneRegistry.h"

#include "shell/SceneFactory.h"

namespace vosk {

void RegisterProgramScenes() {
    // Scenes whose classes are not part of the program yet stay unregistered: the shell then
    // has nothing to switch to and stays where it is.
}

}  // namespace vosk
