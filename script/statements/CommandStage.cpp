/*
 * Parses a whole stage line: a foreground text, an optional foreground offset, a background
 * picture with its position, and up to ten stands. All of it is handed to the engine in one call.
 * Clone copies every field, including the link to the next stage, and CollectImageNames lists the
 * pictures to load ahead. The stand accessors check indexes against the ten slots, so out-of-range
 * reads give defaults and out-of-range writes are dropped.
 */
#include "script/statements/CommandStage.h"

#include "core/FileReader.h"
#include "script/engine/ScriptEngine.h"
#include "stage/StageText.h"

namespace vosk {
namespace {

// A word without "." that reads as a number (a word that does not read gives each default).
bool IsPlainNumber(const std::string& word) {
    // Parsing with fallbacks 0 and 1 agrees only when the word really reads: "12" passes, "abc"
    // gives 0 and 1 and fails, and "1.5" is rejected by the dot check.
    return word.find('.') == std::string::npos &&
           CommandBase::ParseIntToken(word, 0) == CommandBase::ParseIntToken(word, 1);
}

}  // namespace

bool CommandStage::Parse(const TokenList& tokens) {
    CommandBase::Parse(tokens);
    const size_t count = tokens.size();
    if (count < 4) return true;
    SetForegroundText(tokens[0]);
    size_t next = 1;
    // Words 1 and 2 must both be plain numbers to form the offset. In "fg 10 20 bg 0 0" they give
    // 10 and 20 and the background starts at word 3; in "fg bg 0 0" it starts at word 1.
    const bool pair = IsPlainNumber(tokens[1]) && IsPlainNumber(tokens[2]);
    if (pair) {
        SetForegroundX(ParseIntToken(tokens[1], 0));
        SetForegroundY(ParseIntToken(tokens[2], 0));
        next = 3;
    }
    // Words past the end read as empty strings, so a short line gives an empty name and 0
    // positions rather than reading out of range.
    auto word = [&](size_t i) { return i < count ? tokens[i] : std::string(); };
    SetBackgroundImage(word(next));
    SetBackgroundX(ParseIntToken(word(next + 1), 0));
    SetBackgroundY(ParseIntToken(word(next + 2), 0));
    next += 3;
    // Counts the stand pairs after the four fixed words, capped at ten and one fewer when the
    // offset took two words. With 10 words and an offset: (10-4)/2 = 3, minus 1 = 2 stands, at
    // words 6-7 and 8-9. Without an offset there are 3 stands, at words 4-5, 6-7 and 8-9. A count
    // that goes negative runs no loop.
    i32 stands = std::min<i32>(static_cast<i32>((count - 4) / 2), kMaxStands);
    if (pair) stands -= 1;
    for (i32 i = 0; i < stands; ++i, next += 2) {
        const std::string place = word(next + 1);
        // "120,5" gives position 120 and offset 5; without a comma, substr takes the whole word as
        // the position and the offset is 0.
        const size_t comma = place.find(',');
        SetStandName(i, word(next));
        SetStandPosition(i, ParseIntToken(place.substr(0, comma), 0));
        SetStandOffset(i,
                       comma == std::string::npos ? 0 : ParseIntToken(place.substr(comma + 1), 0));
    }
    return true;
}

bool CommandStage::Execute() {
    ScriptEngine* engine = GetEngine();
    if (!engine) return true;
    // All ten stand slots are passed, including any this line left empty.
    engine->SetStage(foregroundText_, foregroundX_, foregroundY_, backgroundImage_, backgroundX_,
                     backgroundY_, standNames_, standPositions_, standOffsets_);
    return true;
}

std::unique_ptr<CommandBase> CommandStage::Clone() const {
    // Copies every parsed field and the next-stage link, so the clone acts like the original
    // without being parsed again.
    auto copy = std::make_unique<CommandStage>(GetEngine());
    copy->SetKindId(GetKindId());
    copy->SetForegroundText(GetForegroundText());
    copy->SetBackgroundImage(GetBackgroundImage());
    copy->SetBackgroundX(GetBackgroundX());
    copy->SetBackgroundY(GetBackgroundY());
    copy->SetForegroundX(GetForegroundX());
    copy->SetForegroundY(GetForegroundY());
    copy->SetNextStageIndex(GetNextStageIndex());
    for (i32 i = 0; i < kMaxStands; ++i) {
        copy->SetStandName(i, GetStandName(i));
        copy->SetStandPosition(i, GetStandPosition(i));
        copy->SetStandOffset(i, GetStandOffset(i));
    }
    return copy;
}

const std::string& CommandStage::GetStandName(i32 index) const {
    // An out-of-range index returns spareName_, which no member assigns, so it reads as empty.
    return InRange(index) ? standNames_[index] : spareName_;
}

void CommandStage::SetStandName(i32 index, const std::string& name) {
    if (InRange(index)) standNames_[index] = name;
}

i32 CommandStage::GetStandPosition(i32 index) const {
    return InRange(index) ? standPositions_[index] : 0;
}

void CommandStage::SetStandPosition(i32 index, i32 position) {
    if (InRange(index)) standPositions_[index] = position;
}

i32 CommandStage::GetStandOffset(i32 index) const {
    return InRange(index) ? standOffsets_[index] : 0;
}

void CommandStage::SetStandOffset(i32 index, i32 offset) {
    if (InRange(index)) standOffsets_[index] = offset;
}

bool CommandStage::CollectImageNames(std::vector<std::string>& names) const {
    const size_t before = names.size();
    // The background name is appended even when it is empty, so this always returns true.
    names.push_back(backgroundImage_);
    std::string sky, main, front;
    SplitStageSpec(foregroundText_, &sky, &main, &front);
    // Unlike the foreground-only statement, the sky part is collected here too.
    for (const std::string* part : {&sky, &main, &front})
        if (!part->empty()) names.push_back(StripFilterPrefix(*part));
    return names.size() > before;
}

}  // namespace vosk
