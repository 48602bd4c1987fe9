// The stage's animators: the per-frame step, the voice, the walks that forward a character
// layer's changes, and carrying the character layers' animators from one stage to the next.
#include <cctype>

#include "graphics/GraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "stage/AnimaterNames.h"
#include "stage/StageInfo.h"
#include "stage/StageRecord.h"

namespace vosk {
namespace {

// A part name as the voice key is compared with it: one leading lower-case letter or "$"
// dropped, and the serial suffix "<...>" cut off.
std::string SpeakerOfPart(const std::string& name) {
    // Example: "eMika<3>" and "$Mika" both give "Mika". A one-character name keeps its letter, and
    // a leading capital is never dropped.
    std::string bare = name;
    if (bare.size() > 1 && (std::islower(static_cast<unsigned char>(bare[0])) || bare[0] == '$'))
        bare.erase(0, 1);
    // The suffix is cut only when the name ends with ">", at the last "<". A name with ">" but no
    // "<" stays whole.
    if (!bare.empty() && bare.back() == '>') {
        const size_t open = bare.rfind('<');
        if (open != std::string::npos) bare.resize(open);
    }
    return bare;
}

// The speaker part of a voice name: the text before its last "=", or the whole name.
std::string VoiceKey(const std::string& voiceName) {
    // Example: "Mika=v012" gives "Mika", and "a=b=c" gives "a=b". A name without "=" is used
    // whole.
    const size_t equals = voiceName.rfind('=');
    return equals == std::string::npos ? voiceName : voiceName.substr(0, equals);
}

template <class T>
void EraseNull(StageRecord::AnimaterMap<T>& map) {
    // Clears the entries that CarryAnimaters left holding null pointers after moving their
    // animators out.
    std::erase_if(map, [](const auto& entry) { return !entry.second; });
}

// Moves the previous record's carried animators of one map into this record's map of the same
// kind. A name already taken here keeps the animator that is here; the carried one is deleted.
template <class T>
void CarryAnimaters(StageRecord::AnimaterMap<T>& from, StageRecord::AnimaterMap<T>& to,
                    bool undrawnOnly) {
    // Serial 0 marks the stage's own parts, which stay with the previous record. With undrawnOnly,
    // drawn animators stay behind too.
    for (auto& [key, animator] : from) {
        if (!animator || animator->GetTargetSerial() == 0) continue;
        if (undrawnOnly && animator->IsDrawn()) continue;
        std::string name = key;
        // Only an undrawn animator loses a leading "~" from its key before it joins this map.
        if (!animator->IsDrawn() && !name.empty() && name[0] == '~') name.erase(0, 1);
        animator->SetName(name);
        // Moving into `carried` empties the previous map's entry either way. try_emplace leaves
        // `carried` untouched when the name is taken, so that animator is deleted at the end of
        // this pass.
        std::unique_ptr<T> carried = std::move(animator);
        to.try_emplace(name, std::move(carried));
    }
}

template <class T>
void ApplyRestFrames(StageRecord::AnimaterMap<T>& map, const std::set<std::string>& names) {
    for (const std::string& name : names) {
        const auto it = map.find(name);
        if (it != map.end() && it->second) it->second->ShowRestFrame();
    }
}

}  // namespace

// Visits eyes, then lips, then others, skipping null entries.
template <class F>
void StageRecord::ForEachAnimater(F&& visit) {
    for (auto& [name, animator] : eyes_)
        if (animator) visit(*animator);
    for (auto& [name, animator] : lips_)
        if (animator) visit(*animator);
    for (auto& [name, animator] : others_)
        if (animator) visit(*animator);
}

template <class F>
void StageRecord::EraseAnimatersIf(F&& doomed) {
    // Null entries are erased whatever `doomed` says.
    auto erase = [&](auto& map) {
        std::erase_if(map, [&](const auto& entry) {
            return !entry.second || doomed(entry.first, *entry.second);
        });
    };
    erase(eyes_);
    erase(lips_);
    erase(others_);
}

// The per-frame order is: eyes, then the voice, then the other animators, then the engine
// recomposes the character layers. The voice record and its name come from voiceSource_, while
// speaker mapping and the breath effect go through `engine`.
void StageRecord::Update(StageInfo* engine) {
    const u32 clock = GetGraphicsClock().Ticks();
    for (auto& [name, eye] : eyes_)
        if (eye && !IsChildAnimaterName(name)) eye->Update(clock);
    const VoiceLevelRecord* record = voiceSource_ ? voiceSource_->GetVoiceRecord() : nullptr;
    if (record) {
        const VoiceLevel voice = ReadVoiceLevel(*record);
        // A level is applied once per counter value: after counter 7 has been applied, a later
        // frame still reading 7 is skipped.
        if (voice.fresh && voice.counter != lastVoiceCounter_) {
            ApplyVoice(VoiceKey(voiceSource_->GetVoiceName()), voice, engine);
            lastVoiceCounter_ = voice.counter;
        }
    }
    for (auto& [name, other] : others_)
        if (other) other->Update(clock);
    if (engine) engine->ComposeCharacterLayers();
}

void StageRecord::ApplyVoice(const std::string& key, const VoiceLevel& voice, StageInfo* engine) {
    // A speaker of "*" drives every lip in partNames_; otherwise only parts whose SpeakerOfPart
    // equals the mapped name are driven. Part names come from partNames_, so lips added since the
    // last RebuildPartNames are not reached. Without an engine nothing is driven.
    const std::string speaker = engine ? engine->SpeakerPartName(key) : key;
    for (const std::string& name : partNames_) {
        if (speaker != "*" && SpeakerOfPart(name) != speaker) continue;
        const auto it = lips_.find(name);
        if (it == lips_.end() || !it->second || !engine) continue;
        it->second->OnVoiceLevel(voice);
        engine->CenterBreathEffect(name, it->second->GetCurrentPart());
    }
}

void StageRecord::SetLayerPartPriority(u32 serial, i32 priority) {
    // This and the following serial walks forward one character layer's change to every animator
    // bound to that serial, in all three maps.
    ForEachAnimater([&](Animater& a) {
        if (a.GetTargetSerial() == serial) a.SetPriority(priority);
    });
}

void StageRecord::SetLayerVisible(u32 serial, bool visible) {
    ForEachAnimater([&](Animater& a) {
        if (a.GetTargetSerial() == serial) a.SetVisible(visible);
    });
}

void StageRecord::SetLayerPosition(u32 serial, Point point) {
    ForEachAnimater([&](Animater& a) {
        if (a.GetTargetSerial() == serial) a.SetTargetPosition(point.x, point.y);
    });
}

void StageRecord::SetLayerPartFlag(u32 serial, bool flag) {
    ForEachAnimater([&](Animater& a) {
        if (a.GetTargetSerial() == serial && a.GetPartRecord())
            a.GetPartRecord()->forceComposite = flag;
    });
}

void StageRecord::SetLayerDrawn(u32 serial) {
    ForEachAnimater([&](Animater& a) {
        if (a.GetTargetSerial() == serial) a.SetDrawn(false, false);
    });
}

void StageRecord::RemoveLayerAnimaters(u32 serial) {
    // Deletes the animators of that layer from all three maps, along with any null entries.
    EraseAnimatersIf(
        [&](const std::string&, const Animater& a) { return a.GetTargetSerial() == serial; });
}

void StageRecord::SetLayerAltPosition(Point point, i32 priority) {
    // Selects animators by priority, not by serial.
    ForEachAnimater([&](Animater& a) {
        if (a.GetPriority() == priority) a.SetAltPosition(point);
    });
}

void StageRecord::SetAnimaterBase(i32 x, i32 y) {
    SetAnimaterBaseRepeated(x, y, 0);
}

void StageRecord::SetAnimaterBaseRepeated(i32 x, i32 y, i32 period) {
    // Only eyes and lips take the base, and those with a fixed priority keep theirs.
    // SetAnimaterBase passes period 0.
    auto visit = [&](auto& map) {
        for (auto& [name, animator] : map)
            if (animator && !animator->HasFixedPriority())
                animator->SetRepeatedBasePosition(x, y, period);
    };
    visit(eyes_);
    visit(lips_);
}

void StageRecord::ShiftParts(Point shift) {
    ForEachAnimater([&](Animater& a) {
        // Only animators with target serial 0 (the stage's own parts) are shifted.
        if (a.GetTargetSerial() == 0) a.SetShift(shift);
    });
}

void StageRecord::ToggleAnimaters() {
    ForEachAnimater([](Animater& a) { a.ToggleDrawn(false); });
}

void StageRecord::ShowAnimaters() {
    ForEachAnimater([](Animater& a) { a.EnsureDrawn(false); });
}

void StageRecord::ResetAnimaters() {
    // Only the eye animators are reset.
    for (auto& [name, eye] : eyes_)
        if (eye) eye->ClearPending();
}

void StageRecord::MarkDrawnAnimaters() {
    // Only eyes whose part record is composited are marked.
    for (auto& [name, eye] : eyes_)
        if (eye && eye->GetPartRecord() && eye->GetPartRecord()->composited) eye->MarkPending();
}

void StageRecord::ApplyEyeSequences() {
    // Each part name that has an animator in the map gets its rest frame; names without one are
    // skipped.
    ApplyRestFrames(eyes_, partNames_);
}

void StageRecord::ApplyLipSequences() {
    ApplyRestFrames(lips_, partNames_);
}

void StageRecord::ApplyUniSequences() {
    ApplyRestFrames(others_, partNames_);
}

void StageRecord::RemoveAnimaters(const std::string& name) {
    // LoadStageImages passes definition parts that may still be empty. Only drawn animators under
    // exactly this key go; undrawn ones with the same key stay.
    if (name.empty()) return;
    EraseAnimatersIf(
        [&](const std::string& key, const Animater& a) { return key == name && a.IsDrawn(); });
}

void StageRecord::UpdateEntries(StageRecord& previous, bool undrawnOnly) {
    CarryAnimaters(previous.eyes_, eyes_, undrawnOnly);
    CarryAnimaters(previous.lips_, lips_, undrawnOnly);
    CarryAnimaters(previous.others_, others_, undrawnOnly);
    // Emptied entries are erased from the previous record so its maps hold only what it keeps.
    EraseNull(previous.eyes_);
    EraseNull(previous.lips_);
    EraseNull(previous.others_);
    // Rebuilt so the voice and the rest frames also reach the carried animators.
    RebuildPartNames();
}

void StageRecord::RebuildPartNames() {
    // A name used in more than one map appears once in the set.
    partNames_.clear();
    for (const auto& [name, animator] : eyes_)
        if (animator) partNames_.insert(name);
    for (const auto& [name, animator] : lips_)
        if (animator) partNames_.insert(name);
    for (const auto& [name, animator] : others_)
        if (animator) partNames_.insert(name);
}

void StageRecord::ClearMaps() {
    eyes_.clear();
    lips_.clear();
    others_.clear();
}

}  // namespace vosk
