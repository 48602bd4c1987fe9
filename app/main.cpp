// vosk: plays the game whose archives lie beside the program file.
#include "app/SceneRegistry.h"
#include "shell/Application.h"

int main(int argc, char** argv) {
    vosk::RegisterProgramScenes();
    return vosk::RunApplication(vosk::ApplicationOptions::FromCommandLine(argc, argv));
}
