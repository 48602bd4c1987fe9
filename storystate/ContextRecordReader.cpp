/*
 * Reads a context record into a ScriptEngineContext through a fixed table of 51 tags, each tied to
 * a member pointer of the context and a kind that says how its value is parsed. Begin zeroes every
 * field the table names and empties the stand and character-layer containers. Take looks each tag
 * up in a compile-time open-addressed slot table and writes the first value seen; tags with a
 * numeric suffix are instead gathered as indexed lines. Finish orders and de-duplicates those
 * lines, then builds the stand vectors and the character-layer map from them. Begin must come
 * before any Take, and Finish ends the record and drops the target.
 */
#include "storystate/ContextRecordReader.h"

#include <algorithm>
#include <array>

#include "core/HexDouble.h"
#include "core/TextToolkit.h"
#include "storystate/SavedGameFile.h"

namespace vosk {
namespace {

using C = ScriptEngineContext;

// kStandCount has no context member: its value goes to the reader's standCount_, which bounds
// which stand names Finish keeps.
enum class Kind : u8 { kText, kNumber, kAngle, kPointX, kPointY, kStandCount };

// One fixed tag of the record and the field it fills.
struct Field {
    u64 key;
    Kind kind;
    // Exactly one member pointer is set, the one Kind selects; a kStandCount field leaves all of
    // them null.
    std::string C::*text = nullptr;
    i32 C::*number = nullptr;
    double C::*angle = nullptr;
    ContextPoint C::*point = nullptr;
};

// Tags of up to eight characters as one number (0 for any other tag, which no field has).
constexpr u64 Pack(std::string_view tag) {
    // 0 marks a tag no fixed field can have, and FindField returns null for it, so long indexed
    // tags such as "chL_12345" go straight to TakeIndexed.
    if (tag.empty() || tag.size() > 8) return 0;
    u64 key = 0;
    // Characters are packed first to last, one byte each: "CS1" packs to 0x43 << 16 | 0x53 << 8 |
    // 0x31 = 0x435331, so each tag in the table has its own key.
    for (const char c : tag) key = key << 8 | static_cast<u8>(c);
    return key;
}

// Aggregate initialisation fills members in declaration order, so each helper passes nullptr for
// every pointer before the one its kind uses.
constexpr Field Text(std::string_view tag, std::string C::*m) {
    return {Pack(tag), Kind::kText, m};
}
constexpr Field Number(std::string_view tag, i32 C::*m) {
    return {Pack(tag), Kind::kNumber, nullptr, m};
}
constexpr Field Angle(std::string_view tag, double C::*m) {
    return {Pack(tag), Kind::kAngle, nullptr, nullptr, m};
}
// Both halves of one ContextPoint share the member pointer and the kind picks x or y, so "rBGdx"
// and "rBGdy" fill rotBGDest.x and rotBGDest.y.
constexpr Field Point(std::string_view tag, ContextPoint C::*m, bool y) {
    return {Pack(tag), y ? Kind::kPointY : Kind::kPointX, nullptr, nullptr, nullptr, m};
}

// The size comes from kFieldCount, which also sizes the seen_ bitset, so adding a tag means
// raising that constant too.
constexpr std::array<Field, ContextRecordReader::kFieldCount> kFields = {
    Text("CS1", &C::scriptFilename),
    Number("CS2", &C::scriptPointer),
    Number("CS3", &C::scriptId),
    Number("CF1", &C::fontColor),
    Number("CF2", &C::fontSize),
    Number("CF3", &C::rubySize),
    Number("CP1", &C::panelMode),
    Text("CP2", &C::panelFilename),
    Text("CT1", &C::stageFGFilename),
    Text("CT2", &C::stageBGFilename),
    Number("CT3", &C::stageBGX),
    Number("CT4", &C::stageBGY),
    Field{Pack("CT5"), Kind::kStandCount},
    Number("CT6", &C::stageFGX),
    Number("CT7", &C::stageFGY),
    Text("Frm", &C::frameFilename),
    Number("FrP", &C::frameParam),
    Text("CO0", &C::overlayFGFilename),
    Text("CO1", &C::overlayBGFilename),
    Text("CO2", &C::overlaySTFilename),
    Text("Cs0", &C::screenFGFilename),
    Text("Cs1", &C::screenBGFilename),
    Text("Cs2", &C::screenSTFilename),
    Number("bgH", &C::bgH),
    Number("bgS", &C::bgS),
    Number("bgV", &C::bgV),
    Number("stH", &C::stH),
    Number("stS", &C::stS),
    Number("stV", &C::stV),
    Text("CB1", &C::bgmFilename),
    Number("CB1v", &C::bgmVolume),
    Text("CE1", &C::se1Filename),
    Text("CE2", &C::se2Filename),
    Text("Ce1", &C::effMethod),
    Text("Ce2", &C::effFilename),
    Number("Ce3", &C::effCount),
    Number("Ce4", &C::effSpeed),
    Number("Ce5", &C::effParam),
    Number("Ct1", &C::trMethod),
    Text("Ct2", &C::trRuleFilename),
    Number("Ct3", &C::trParam),
    Angle("aBG", &C::angBG),
    Point("rBGdx", &C::rotBGDest, false),
    Point("rBGdy", &C::rotBGDest, true),
    Point("rBGsx", &C::rotBGSource, false),
    Point("rBGsy", &C::rotBGSource, true),
    Angle("aFG", &C::angFG),
    Point("rFGdx", &C::rotFGDest, false),
    Point("rFGdy", &C::rotFGDest, true),
    Point("rFGsx", &C::rotFGSource, false),
    Point("rFGsy", &C::rotFGSource, true),
};

// The fields by a hash of their packed tags, open addressing: a line finds its field in one or
// two probes.
constexpr size_t kSlots = 256;
// Marks an empty slot; because the slot table stores field indices as u8, every field index must
// stay below 0xFF.
constexpr u8 kNoField = 0xFF;

constexpr size_t Slot(u64 key) {
    // Multiplies the key by an odd constant and keeps the top 8 bits of the 64-bit product, which
    // already lie in 0..255; the modulo only restates that range.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56) % kSlots;
}

// Built at compile time by linear probing: a collision moves to the next slot, wrapping at 256.
// With 51 fields in 256 slots, empty slots always remain, and reaching one is what ends
// FindField's probe for an unknown key.
constexpr auto kSlotTable = [] {
    std::array<u8, kSlots> slots{};
    for (u8& s : slots) s = kNoField;
    for (size_t i = 0; i < kFields.size(); ++i) {
        size_t at = Slot(kFields[i].key);
        while (slots[at] != kNoField) at = (at + 1) % kSlots;
        slots[at] = static_cast<u8>(i);
    }
    return slots;
}();

const Field* FindField(std::string_view tag) {
    const u64 key = Pack(tag);
    if (key == 0) return nullptr;
    // Probes from the home slot onward in the same way the table was built, so an empty slot
    // proves the key absent.
    for (size_t at = Slot(key);; at = (at + 1) % kSlots) {
        const u8 index = kSlotTable[at];
        if (index == kNoField) return nullptr;
        if (kFields[index].key == key) return &kFields[index];
    }
}

// Resets one field to its zero value; the stand count lives on the reader and is reset in Begin
// instead.
void Clear(const Field& f, C& c) {
    switch (f.kind) {
        case Kind::kText:
            (c.*f.text).clear();
            break;
        case Kind::kNumber:
            c.*f.number = 0;
            break;
        case Kind::kAngle:
            c.*f.angle = 0.0;
            break;
        case Kind::kPointX:
            (c.*f.point).x = 0;
            break;
        case Kind::kPointY:
            (c.*f.point).y = 0;
            break;
        case Kind::kStandCount:
            break;
    }
}

}  // namespace

// Take's result is ignored, so lines with unknown tags are dropped; stands and layer lines reach
// the target only when Finish runs.
void ReadRecordText(std::string_view text, ScriptEngineContext& target) {
    ContextRecordReader reader;
    reader.Begin(target);
    ForEachRecordLine(
        text, [&](std::string_view tag, std::string_view value) { reader.Take(tag, value); });
    reader.Finish();
}

i32 IndexAfterPrefix(std::string_view tag, std::string_view prefix) {
    // A tag equal to the prefix alone is refused here, which also keeps digits non-empty for the
    // checks below. For example, "CT7_12" with prefix "CT7_" gives 12, while "CT7_012", "CT7_" and
    // "CT7_+1" give -1.
    if (tag.size() <= prefix.size() || tag.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view digits = tag.substr(prefix.size());
    // Only the plain digits the writer puts there: no blank, no sign, no leading zero.
    if (digits[0] < '0' || digits[0] > '9' || (digits.size() > 1 && digits[0] == '0')) return -1;
    i32 value = -1;
    // Any text that ParseWholeDecimal rejects becomes -1, which TakeIndexed treats as no match.
    return ParseWholeDecimal(digits, value) ? value : -1;
}

void ContextRecordReader::Begin(ScriptEngineContext& target) {
    target_ = &target;
    // Resets all per-record state, so one reader can serve many records in turn.
    seen_.reset();
    standCount_ = 0;
    indexed_.clear();
    // Zeroes every table field up front, so fields absent from the record are left empty or 0.
    for (const Field& f : kFields) Clear(f, target);
    target.standFilenames.clear();
    target.standPositions.clear();
    target.standOffsets.clear();
    target.charLayerLines.clear();
}

bool ContextRecordReader::Take(std::string_view tag, std::string_view value) {
    const Field* f = FindField(tag);
    // Tags not in the table fall through to the indexed forms. "CT6" is a fixed field (stageFGX),
    // while "CT6_3" is not found here and becomes stand 3's name.
    if (!f) return TakeIndexed(tag, value);
    const size_t index = static_cast<size_t>(f - kFields.data());
    // A repeated tag is still reported as known, but the first value stays in place.
    if (seen_[index]) return true;
    seen_.set(index);
    C& c = *target_;
    switch (f->kind) {
        case Kind::kText:
            (c.*f->text).assign(value);
            break;
        case Kind::kNumber:
            c.*f->number = ReadContextNumber(value);
            break;
        case Kind::kAngle:
            c.*f->angle = HexToDouble(value, 0.0);
            break;
        case Kind::kPointX:
            (c.*f->point).x = ReadContextNumber(value);
            break;
        case Kind::kPointY:
            (c.*f->point).y = ReadContextNumber(value);
            break;
        case Kind::kStandCount:
            // Kept on the reader rather than the context: FinishStands drops any name at or past
            // this count.
            standCount_ = ReadContextNumber(value);
            break;
    }
    return true;
}

bool ContextRecordReader::TakeIndexed(std::string_view tag, std::string_view value) {
    // Prefixes are checked in order and the first match wins; "CT7Y_" cannot be taken for "CT7_"
    // because their fourth characters differ.
    static constexpr std::pair<std::string_view, IndexedLine::Kind> kPrefixes[] = {
        {"CT6_", IndexedLine::kStandName},
        {"CT7_", IndexedLine::kStandX},
        {"CT7Y_", IndexedLine::kStandY},
        {"chL_", IndexedLine::kCharLayer},
    };
    for (const auto& [prefix, kind] : kPrefixes) {
        const i32 index = IndexAfterPrefix(tag, prefix);
        if (index < 0) continue;
        // The value is kept as its own string because it is read only later, in Finish.
        indexed_.push_back({index, kind, std::string(value)});
        return true;
    }
    return false;
}

void ContextRecordReader::Finish() {
    if (!target_) return;
    // Damage can put any order on the lines: the index decides, and within one index the kind;
    // of equal tags the first read stays.
    const auto before = [](const IndexedLine& a, const IndexedLine& b) {
        return a.index != b.index ? a.index < b.index : a.kind < b.kind;
    };
    // Sorting is skipped when the lines already arrived in order. stable_sort keeps read order
    // within an equal (index, kind), so the unique step below keeps the first read of each.
    if (!std::is_sorted(indexed_.begin(), indexed_.end(), before))
        std::stable_sort(indexed_.begin(), indexed_.end(), before);
    const auto same = [](const IndexedLine& a, const IndexedLine& b) {
        return a.index == b.index && a.kind == b.kind;
    };
    // Afterwards each (index, kind) appears once, and within an index the name comes first and the
    // character layer last, as the enum orders them; FinishStands relies on this.
    indexed_.erase(std::unique(indexed_.begin(), indexed_.end(), same), indexed_.end());
    FinishStands();
    FinishCharLayers();
    // Dropping the target makes a second Finish return at once.
    target_ = nullptr;
}

// Stand i counts when i is below the stand count and its name is not empty; its x and y read as
// 0 when absent.
void ContextRecordReader::FinishStands() {
    C& c = *target_;
    for (size_t i = 0; i < indexed_.size(); ++i) {
        IndexedLine& name = indexed_[i];
        // standCount_ stays 0 when the record has no CT5 line, and then no stand is kept.
        if (name.kind != IndexedLine::kStandName || name.index >= standCount_ || name.value.empty())
            continue;
        i32 x = 0, y = 0;
        // Scans only the rest of this index's run, which the sort placed right after the name. For
        // example, lines CT7_2=40 then CT6_2=a, read in that order, still give stand "a" at x 40.
        for (size_t j = i + 1; j < indexed_.size() && indexed_[j].index == name.index; ++j) {
            if (indexed_[j].kind == IndexedLine::kStandX) x = ReadContextNumber(indexed_[j].value);
            if (indexed_[j].kind == IndexedLine::kStandY) y = ReadContextNumber(indexed_[j].value);
        }
        // Stands are appended, not placed by index: names at 0 and 2 give two entries, the second
        // holding stand 2. The name is moved out because indexed_ is not read for it again.
        c.standFilenames.push_back(std::move(name.value));
        c.standPositions.push_back(x);
        c.standOffsets.push_back(y);
    }
}

// Layer lines count from 0 up to the first missing index; a line without its TAB is passed over,
// and the first line of a layer id counts.
void ContextRecordReader::FinishCharLayers() {
    i32 next = 0;
    for (const IndexedLine& line : indexed_) {
        if (line.kind != IndexedLine::kCharLayer) continue;
        // With indices 0, 1 and 3, only 0 and 1 are used, because the gap ends the loop.
        if (line.index != next) break;
        // The count advances before the TAB check, so a line without a TAB still keeps the run
        // going.
        ++next;
        std::string_view key, value;
        if (!SplitAtTab(line.value, key, value)) continue;
        target_->charLayerLines.emplace(ReadContextNumber(key), value);
    }
}

}  // namespace vosk
