/*
 * Parse reads the subcommand case-insensitively into kind and fields. Execute then applies it to
 * the engine's character layer manager and records the target layer. Parse never fails, so a bad
 * line still runs but does nothing.
 */
#include "script/statements/CommandAnimation.h"

#include "core/TextToolkit.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "stage/CCharLayerManager.h"

namespace vosk {

namespace {

i32 Int(const TokenList& t, size_t i, i32 fallback) {
    // A missing token gives the fallback, so "pos 2 5" has too few tokens and never reaches this.
    return i < t.size() ? ParseIntArg(t[i], nullptr, fallback) : fallback;
}

}  // namespace

bool CommandAnimation::Parse(const TokenList& t) {
    CommandBase::Parse(t);
    if (t.empty()) return true;
    const std::string sub = LowerAscii(t[0]);
    const size_t n = t.size();
    // The kind is set only when enough tokens are present. An unknown or short subcommand keeps
    // kNone, which Apply turns into a lookup and nothing more.
    auto need = [&](size_t minimum, i32 k) { return n >= minimum ? (kind = k, true) : false; };
    if (sub == "load" && need(3, kLoad)) {
        target = Int(t, 1, 0), fileName = t[2];
    } else if (sub == "play" && need(2, kPlay)) {
        target = Int(t, 1, 0);
    } else if (sub == "pause" && need(2, kPause)) {
        target = Int(t, 1, 0);
    } else if (sub == "loop" && need(3, kLoop)) {
        target = Int(t, 1, 0), loop = Int(t, 2, 0);
    } else if (sub == "clear") {
        kind = kClear;
        // With no id the target is -1, and it serves as both ends of the range given to
        // ClearCharLayers.
        target = n >= 2 ? Int(t, 1, 0) : -1;
    } else if (sub == "pos" && need(4, kPos)) {
        target = Int(t, 1, 0), x = Int(t, 2, 0), y = Int(t, 3, 0);
    } else if (sub == "parent" && need(2, kParent)) {
        // Two tokens are enough, and the parent then stays -1.
        target = Int(t, 1, 0), parent = Int(t, 2, -1);
    }
    return true;
}

void CommandAnimation::Apply(CCharLayerManager& chars, bool skipHeld) {
    if (kind == kLoad) {
        // Each problem the load returns becomes its own run error.
        for (const std::string& problem : chars.LoadMotion(target, fileName))
            ReportRunError(problem);
        return;
    }
    // "clear" without an id works on id 1: the manager compares absolute ids.
    if (kind == kClear) return chars.ClearCharLayers(target, target, true);
    CMMV* motion = chars.FindMotion(target);
    // An id with no loaded motion does nothing.
    if (!motion) return;
    switch (kind) {
        case kPlay:
            return motion->Play(skipHeld, chars.Playback());
        case kPause:
            return motion->Pause(false);
        case kLoop:
            return motion->SetLoop(loop);
        case kPos:
            return motion->ShowAt(x, y);
        case kParent:
            return motion->SetParent(parent);
        default:
            return;
    }
}

bool CommandAnimation::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return false;
    CCharLayerManager& chars = *engine->GetCharLayerManager();
    // Only play looks at the skip key.
    Apply(chars, kind == kPlay && engine->IsSkipKeyHeld());
    // The target is recorded whatever Apply did, even when no motion was found.
    engine->RecordCharLayer(target, false);
    return true;
}

}  // namespace vosk
