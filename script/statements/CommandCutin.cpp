/*
 * Parse turns the first word into a mode and a name, Verify checks a load against the picture
 * archive reader, and Execute hands the mode to the engine's cut-in object. Execute returns true
 * in every case, so no form ends the script.
 */
#include "script/statements/CommandCutin.h"

#include "core/ArchiveSet.h"
#include "graphics/pictures/PictureArchives.h"
#include "script/engine/ScriptEngine.h"
#include "ui/CutinImage.h"

namespace vosk {

bool CommandCutin::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    if (tokens.empty()) return true;
    const std::string& word = tokens[0];
    // Matching is case-sensitive, so "Load" falls to kNone.
    const i32 mode = word == "load"         ? kLoad
                     : word == "present"    ? kPresent
                     : word == "release"    ? kRelease
                     : word == "releaseall" ? kReleaseAll
                                            : kNone;
    // A bare ".cutin present" returns here with mode_ still kNone, so Execute then does nothing.
    if (mode == kNone || (mode != kReleaseAll && tokens.size() < 2)) return true;
    mode_ = mode;
    if (mode != kReleaseAll) fileName_ = tokens[1];
    return true;
}

bool CommandCutin::Verify() const {
    if (mode_ != kLoad) return true;
    FileReader* archive = GetPictureArchiveReader(kArchiveBg2);
    // The entry is opened only to prove it exists, then closed at once.
    if (!archive || !archive->OpenEntry(fileName_)) return false;
    (void)archive->CloseEntry();
    return true;
}

bool CommandCutin::Execute() {
    ScriptEngine* engine = GetEngine();
    CutinImage* cutin = engine ? engine->GetCutin() : nullptr;
    if (!cutin) return true;
    switch (mode_) {
        case kLoad:
            (void)cutin->Load(fileName_);
            break;
        case kPresent:
            if (fileName_.empty()) {
                cutin->HideCurrent();
                break;
            }
            // Loading first lets present show a picture that no earlier "load" brought in.
            if (!cutin->IsPresent(fileName_)) (void)cutin->Load(fileName_);
            cutin->Present(fileName_);
            break;
        case kRelease:
            cutin->Release(fileName_);
            break;
        case kReleaseAll:
            cutin->ReleaseAll();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace vosk
