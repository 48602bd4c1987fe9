#pragma once
// The program's scenes and panels, registered with the shell by kind (shell/SceneFactory.h).
namespace vosk {

void RegisterProgramScenes();

}  // namespace vosk
