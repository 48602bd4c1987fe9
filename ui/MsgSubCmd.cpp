#include "ui/MsgSubCmd.h"

#include <cstdlib>

#include "core/TextToolkit.h"
#include "ui/MsgSubCmdLayers.h"

namespace vosk {
namespace {

struct Syntax {
    const char* word;
    MsgSubCmd::Kind kind;
    size_t tokens;  // at least
};

constexpr Syntax kSyntax[] = {
    {"vis", MsgSubCmd::kVis, 4},
    {"pos", MsgSubCmd::kPos, 5},
    {"trans", MsgSubCmd::kTrans, 5},
    {"load", MsgSubCmd::kLoad, 4},
};

// "%d" with a default for an absent token, an empty one, "@..." or one without digits.
i32 ReadInt(const std::vector<std::string>& tokens, size_t index, i32 defaultValue) {
    return index < tokens.size() ? ScanDecimalOr(tokens[index], defaultValue) : defaultValue;
}

bool ReadFlag(const std::string& token) {
    return ReadsAsTrue(token);
}

i32 Absolute(i32 value) {
    return value < 0 ? (value == INT32_MIN ? INT32_MAX : -value) : value;
}

// The id the replacement layer is loaded under while both layers are shown: one more than the
// command's. For -1 that would be 0, under which a load clears every layer first, the one being
// replaced among them; -1 names layer 1, so its replacement goes where layer 1's does.
i32 TemporaryId(i32 id) {
    if (id == -1) return TemporaryId(1);
    return id == INT32_MAX ? id : id + 1;
}

}  // namespace

MsgSubCmd::MsgSubCmd(MsgSubCmdHost* host, const std::atomic<u32>& ticks, const std::string& text)
    : host_(host), ticks_(ticks) {
    (void)Parse(text);
}

bool MsgSubCmd::Parse(const std::string& text) {
    std::vector<std::string> tokens;
    SplitByComma(text, tokens);
    const std::string word = ToLowerSjis(tokens.empty() ? std::string() : tokens[0]);
    kind_ = kNone;
    for (const Syntax& syntax : kSyntax) {
        if (word == syntax.word && tokens.size() >= syntax.tokens) kind_ = syntax.kind;
    }
    if (kind_ == kNone) {
        started_ = true;
        finished_ = true;
        return false;
    }
    // Signed, so that a negative delay near the clock's start acts at once instead of never.
    startTime_ = static_cast<i64>(ticks_.load()) + ReadInt(tokens, 1, 0);
    layerId_ = ReadInt(tokens, 2, 0);
    MsgSubCmdLayers* layers = host_ ? host_->CharLayers(false) : nullptr;
    layerSerial_ = layers ? layers->FindById(layerId_) : 0;
    return ParseArguments(tokens);
}

bool MsgSubCmd::ParseArguments(const std::vector<std::string>& tokens) {
    switch (kind_) {
        case kVis:
            visible_ = ReadFlag(tokens[3]);
            break;
        case kPos:
            x_ = ReadInt(tokens, 3, 0);
            y_ = ReadInt(tokens, 4, 0);
            break;
        case kTrans:
            time_ = ReadInt(tokens, 3, 0);
            opacity_ = ReadInt(tokens, 4, 0);
            break;
        case kLoad:
            picture_ = tokens[3];
            time_ = ReadInt(tokens, 4, 0);
            opacity_ = ReadInt(tokens, 5, 255);
            break;
        default:
            break;
    }
    return true;
}

bool MsgSubCmd::Finish() {
    finished_ = true;
    return true;
}

bool MsgSubCmd::Execute(bool force) {
    if (finished_) return true;
    if (!force && !started_ && static_cast<i64>(ticks_.load()) < startTime_) return false;
    MsgSubCmdLayers* layers = host_ ? host_->CharLayers(true) : nullptr;
    if (!layers) return Finish();
    bool done = true;
    switch (kind_) {
        case kVis:
            if (layers->HasSerial(layerSerial_)) {
                layers->SetVisible(layerSerial_, visible_);
                acted_ = true;
            }
            break;
        case kPos:
            if (layers->HasSerial(layerSerial_)) {
                layers->ShowLayerAt(layerSerial_, x_, y_);
                acted_ = true;
            }
            break;
        case kTrans:
            done = ExecuteTrans(*layers, force);
            break;
        case kLoad:
            done = ExecuteLoad(*layers, force);
            break;
        default:
            break;
    }
    if (done) return Finish();
    started_ = true;
    return false;
}

bool MsgSubCmd::ExecuteTrans(MsgSubCmdLayers& layers, bool force) {
    // A layer that has gone has nothing left to fade: the command ends instead of holding the
    // message's list unfinished for ever.
    if (!layers.HasSerial(layerSerial_)) return true;
    if (!started_) {
        layers.MoveLayer(layerSerial_, layers.GetPosition(layerSerial_), time_, opacity_);
        acted_ = true;
    } else if (!force) {
        return !layers.IsMoving(layerSerial_);
    }
    if (!force) return false;
    layers.EndMove(layerSerial_);
    return true;
}

bool MsgSubCmd::ExecuteLoad(MsgSubCmdLayers& layers, bool force) {
    const i32 oldSerial = layers.FindById(Absolute(layerId_));
    const bool firstRun = !started_;
    if (firstRun) {
        // Nothing to replace, or no picture to replace it with: the command ends.
        if (!oldSerial || !StartLoad(layers, oldSerial)) return true;
        if (time_ > 0 && !force) return false;
    }
    const i32 newSerial = layers.FindById(Absolute(TemporaryId(layerId_)));
    if (!newSerial) return true;
    if (!firstRun && !force && layers.IsMoving(newSerial)) return false;
    return EndLoad(layers, oldSerial, newSerial);
}

bool MsgSubCmd::StartLoad(MsgSubCmdLayers& layers, i32 oldSerial) {
    const i32 newSerial = layers.LoadChar(TemporaryId(layerId_), picture_);
    if (!newSerial) return false;
    oldAlpha_ = layers.GetAlpha(oldSerial);
    const Point at = layers.GetPosition(oldSerial);
    layers.SetVisible(newSerial, true);
    layers.SetAlpha(newSerial, 0);
    layers.ShowLayerAt(newSerial, at.x, at.y);
    layers.SetUsingOverride(newSerial, time_ > 0);
    layers.MoveLayer(newSerial, at, time_, opacity_);
    acted_ = true;
    return true;
}

bool MsgSubCmd::EndLoad(MsgSubCmdLayers& layers, i32 oldSerial, i32 newSerial) {
    layers.SetUsingOverride(newSerial, false);
    layers.EndMove(newSerial);
    if (oldSerial) layers.EndMove(oldSerial);
    layers.ClearCharLayers(layerId_);
    layers.ChangeId(newSerial, layerId_);
    acted_ = true;
    return true;
}

}  // namespace vosk
