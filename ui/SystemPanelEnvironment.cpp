/*
 * Builds the panels' environment over the running process. Plain pointers and values (layers,
 * parameters, game store, save folder, sound archive) are read from App() once, when the
 * environment is built. The lambdas look up the scene machine, font list and display mode each
 * time they are called, so those follow whatever App() holds at that moment.
 */
#include "ui/SystemPanelEnvironment.h"

#include "core/ArchiveSet.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/Variable.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/PictureLoader.h"
#include "platform/TextCodec.h"
#include "shell/AppGlobals.h"
#include "shell/ArchiveAccess.h"
#include "shell/CommentPrompt.h"
#include "shell/DisplayMode.h"
#include "shell/FontFamilyList.h"
#include "shell/MainWindow.h"
#include "shell/SceneMachine.h"
#include "shell/SystemParameters.h"
#include "sound/CSoundDevice.h"
#include "stage/EngineTicks.h"
#include "ui/SaveCommentText.h"

namespace vosk {

void ReportSaveLoadFailure(const std::string& text) {
    ShowMessageBox(text, "Save/Load", kMbOk | kMbIconExclamation);
}

SystemPanelEnvironment ProcessSystemPanelEnvironment() {
    SystemPanelEnvironment env;
    env.layers = &GetLayerManager();
    env.ticks = &GetEngineTicks().panelTicks;
    // Pictures always come from the "sys" archive, whatever name the panel asks for.
    env.loadPicture = [](ImageSurface& surface, const std::string& name) {
        return LoadPictureFromArchive(&surface, kArchiveSys, name, true);
    };
    env.parameters = App().parameters;
    env.gameStore = &GetGameVariables();
    env.saveFolder = App().folders.saveFolder;
    env.currentScene = [] { return App().scenes.Current(); };
    // The slot's present comment is converted from cp932 before the dialog shows it, and the typed
    // text goes through SaveCommentFromTyped before the panel gets it; a cancelled dialog gives
    // nothing.
    env.askComment = [](const std::string& comment) -> std::optional<std::string> {
        const std::optional<std::string> typed = AskComment(Cp932ToUtf8Lossy(comment));
        if (!typed) return std::nullopt;
        return SaveCommentFromTyped(*typed);
    };
    // kMbDefButton2 makes No the default button, and only kIdYes counts as yes, so any other
    // answer from the box gives false.
    env.askYesNo = [](u32 question) {
        return ShowStringTableMessage(question, kMbYesNo | kMbIconQuestion | kMbDefButton2) ==
               kIdYes;
    };
    env.reportFailure = ReportSaveLoadFailure;
    env.sounds = App().archives.Get(kArchiveSys);
    env.soundDevice = &GetSoundDevice();
    // Without a font service the list is empty rather than failing.
    env.fontFamilies = [] {
        const FontFamilyList* fonts = App().services.fonts;
        return fonts ? fonts->Names() : std::vector<std::string>{};
    };
    env.fontInUse = [](const std::string& face) { return FontFaceInUse(face); };
    // Without a display-mode service the game counts as windowed, and the setter below does
    // nothing.
    env.isFullScreen = [] {
        const DisplayMode* mode = App().services.displayMode;
        return mode && mode->IsFullScreen();
    };
    env.setFullScreen = [](bool fullScreen) {
        if (DisplayMode* mode = App().services.displayMode)
            mode->SetDisplayMode(fullScreen ? DisplayMode::kFullScreen : DisplayMode::kWindow);
    };
    env.captureMouse = [](bool captured) { SetMouseCapture(captured); };
    return env;
}

}  // namespace vosk
