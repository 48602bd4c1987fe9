#include "script/statements/CommandChar.h"

#include <algorithm>

#include "core/TextToolkit.h"
#include "graphics/layers/CLayerManager.h"
#include "script/engine/ScriptEngine.h"
#include "script/engine/ScriptPool.h"
#include "stage/CCharLayerManager.h"

namespace vosk {

namespace {

// The easing of one axis of a move: "add" accelerates (t squared), "sub" decelerates
// (2t - t squared), any other word runs linear. The word says how the layer gets there, never
// where it goes: the seven-token "move 1 100 0 add linear 30" takes layer 1 to (100, 0), easing
// in along x, and not 100 to the right of where it stands; only "moveofs" and "allmove" move by
// an offset. The layer's move step and the saved state line take these numbers as easings alone,
// so one word cannot be both an easing and a relative move.
i32 EasingOf(const std::string& word) {
    const std::string lower = LowerAscii(word);
    return lower == "add" ? kEaseAccelerate : lower == "sub" ? kEaseDecelerate : kEaseLinear;
}

i32 Int(const TokenList& t, size_t i, i32 fallback) {
    return i < t.size() ? ParseIntArg(t[i], nullptr, fallback) : fallback;
}

// Ticks a move takes. A negative number lands the move at once: taken as the unsigned count it
// is stored in, it would keep the layer on its way for some 2^32 ticks (more than a year), and a
// script waiting for the move would never go on.
u32 MoveDuration(const TokenList& t, size_t i) {
    return static_cast<u32>(std::max(0, Int(t, i, 0)));
}

}  // namespace

i32 CommandChar::Id(const std::string& token) const {
    return ParseIntArg(token, GetPool(), 0);
}

void CommandChar::ParseRange(const TokenList& t) {
    target = target2 = -1;
    if (t.size() >= 2) target = target2 = Id(t[1]);
    if (t.size() >= 3) target2 = Id(t[2]);
}

void CommandChar::ParseMove(const TokenList& t, bool offset) {
    moveTarget = Int(t, 1, 0);
    move.x = Int(t, 2, 0), move.y = Int(t, 3, 0);
    move.easingX = EasingOf(t[4]), move.easingY = EasingOf(t[5]);
    move.duration = MoveDuration(t, 6);
    moveWait = t.size() >= 8 && LowerAscii(t[7]) == "on";
    move.blocking = moveWait;
    move.alpha = t.size() >= 9 ? std::clamp(Int(t, 8, 100), 0, 256) : -1;
    move.relative = offset;
}

bool CommandChar::Parse(const TokenList& t) {
    CommandBase::Parse(t);
    if (t.empty()) return true;
    const std::string sub = LowerAscii(t[0]);
    const size_t n = t.size();
    auto need = [&](size_t minimum, i32 k) { return n >= minimum ? (kind = k, true) : false; };
    if (sub == "load" && need(3, kLoad)) {
        target = Id(t[1]), image1 = t[2];
        if (n >= 4) image2 = t[3];
        if (n >= 5) image3 = t[4];
    } else if (sub == "pos" && need(4, kPos)) {
        target = Id(t[1]), x = Int(t, 2, 0), y = Int(t, 3, 0);
    } else if (sub == "size" && need(4, kSize)) {
        target = Id(t[1]), width = Int(t, 2, 0), height = Int(t, 3, 0);
    } else if ((sub == "order" && need(3, kOrder)) || (sub == "order2" && need(3, kOrder2))) {
        target = Id(t[1]), order = Int(t, 2, 0);
    } else if (sub == "blendrate" && need(3, kBlendRate)) {
        target = Id(t[1]), blend = std::clamp(Int(t, 2, 0), 0, 256);
    } else if (sub == "visible" && need(3, kVisible)) {
        target = Id(t[1]), visible = LowerAscii(t[2]) != "off";
    } else if (sub == "available" && need(2, kAvailable)) {
        target = Id(t[1]);
    } else if (sub == "clear" || sub == "keep") {
        kind = sub == "clear" ? kClear : kKeep;
        ParseRange(t);
    } else if (sub == "freeze") {
        kind = kFreeze;
    } else if ((sub == "move" || sub == "moveofs") && need(7, kMove)) {
        ParseMove(t, sub == "moveofs");
    } else if (sub == "allmove" && need(5, kMove)) {
        move.x = Int(t, 1, 0), move.y = Int(t, 2, 0);
        move.duration = MoveDuration(t, 3);
        move.easingX = move.easingY = EasingOf(t[4]);
        move.relative = true, moveTarget = -1;
    } else if (sub == "seq" && need(3, kSeq)) {
        target = Id(t[1]);
        if (!t[2].empty()) seqFlag = t[2][0] == 't' || t[2][0] == 'T';
        if (seqFlag) seqA = Int(t, 3, 1), seqB = Int(t, 4, 1), seqC = n >= 6 ? Int(t, 5, -1) : 0;
    }
    return true;
}

bool CommandChar::Apply(CCharLayerManager& chars) {
    CCharLayer* layer = chars.FindById(target);
    switch (kind) {
        case kLoad:
            if (chars.LoadChar(target, image1, image2, image3)) GetEngine()->AddSeenName(image1);
            return true;
        case kPos:
            return chars.ShowById(target, x, y, true), true;
        case kSize:
            return (void)chars.ResizeLayer(target, width, height), true;
        case kOrder:
            return chars.SetOrder(target, order), true;
        case kOrder2:
            return layer ? (layer->SetOrder(order), true) : false;
        case kBlendRate:
            return layer ? (layer->ShowMain(), layer->SetAlpha(blend)), true : true;
        case kVisible:
            return layer ? (layer->SetVisible(visible), true) : true;
        case kAvailable:
            if (!layer || layer->IsAvailable()) return false;
            // Only the composition byte: the layer is not brought in, so a stage clear still
            // leaves one whose definition was loaded held out. The byte is set on both records,
            // the overlay with the picture: a layer loaded under a negative id holds out both,
            // and bringing in the picture alone would leave its overlay unseen until the next
            // stage clear brings the layer in whole, half a character on screen until then.
            layer->SetAvailable(true);
            return true;
        case kClear:
            return chars.ClearCharLayers(target, target2, false), true;
        case kKeep:
            return chars.Keep(target, target2), true;
        case kMove:
            return chars.MoveLayer(moveTarget, move), true;
        case kFreeze:
            return chars.Freeze(FreezeTarget()), true;
        case kSeq:
            if (layer) layer->DrawParts(seqFlag, seqA, seqB, seqC);
            return false;
        default:
            return false;
    }
}

ImageSurface* CommandChar::FreezeTarget() const {
    // The layers are drawn into the stage picture on screen.
    const StageRecord* stage = GetEngine() ? GetEngine()->GetStage() : nullptr;
    return stage ? stage->GetTarget() : nullptr;
}

bool CommandChar::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    CCharLayerManager& chars = *engine->GetCharLayerManager();
    // What the last message's sub-commands still had to do to the layers lands first.
    engine->ResetMsgSubCommands();
    if (!Apply(chars)) return true;
    if (kind == kMove) {
        if (moveWait) engine->WaitForCharacters();
        engine->RecordCharLayer(moveTarget, false);
    } else if (kind == kClear || kind == kKeep || kind == kFreeze) {
        engine->RecordCharLayer(-1, false);
    } else {
        engine->RecordCharLayer(target, kind != kPos);
    }
    return true;
}

}  // namespace vosk
