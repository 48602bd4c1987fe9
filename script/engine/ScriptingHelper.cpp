/*
 * Expands "@" macro lines into ".char" and ".stage" statement lines and keeps the per-name slot
 * state those lines share. ExpandLine always first echoes the macro as a ";" comment line, splits
 * it with double-byte pairs kept, and hands it to one handler by macro word. Slots move in two
 * phases: Load, and "@@" names through FindDefine, reserve the next slot; then "@stage" or
 * "@update" writes ".keep" lines for committed slots and commits every name. Macro arguments are
 * read with no pool, so an "@" word there gives the default.
 */
#include "script/engine/ScriptingHelper.h"

#include <algorithm>

#include "script/engine/ScriptPool.h"
#include "script/engine/ScriptTokenizer.h"

namespace vosk {

namespace {

// Integer arguments of macros: no pool, so an "@" word keeps the default as well.
i32 IntArg(const std::vector<std::string>& args, size_t index, i32 defaultValue) {
    return index < args.size() ? ParseIntArg(args[index], nullptr, defaultValue) : defaultValue;
}

// Fields are joined with single blanks, so an empty field gives two blanks in a row, which the
// splitter reads as an empty word.
std::string CharLine(std::initializer_list<std::string> fields) {
    std::string line = ".char";
    for (const std::string& field : fields) {
        line += ' ';
        line += field;
    }
    return line;
}

}  // namespace

void stmapping_t::Commit() {
    // With no picture reserved the slots stay as they are, so a stage change that loaded nothing
    // for this name leaves it untouched.
    if (!pending) return;
    current = next;
    // Worked example with base 100, step 10 and limit 200: committing next 190 makes 190 current,
    // and since 190+10 reaches the limit, next wraps to base 100. The first slot ever reserved is
    // base+10.
    next = next + step >= limit ? base : next + step;
    active = true;
    pending = false;
}

i32 stmapping_t::ReserveNext() {
    pending = true;
    // The slot is negated while uncommitted; GetCurrentSlot turns it positive only after Commit
    // sets active. Two calls before a Commit give the same slot.
    return -next;
}

i32 ClampDefineSlot(i64 slot) {
    // Script values are clamped to ±kDefineSlotBound so that base+100 and the negated slot stay
    // inside i32.
    return static_cast<i32>(std::clamp<i64>(slot, -kDefineSlotBound, kDefineSlotBound));
}

void stmapping_t::SetNextSlot(i64 value) {
    next = ClampDefineSlot(value);
    // The range now ends 100 past the value asked for. A wrap in Commit still returns to base,
    // which this leaves unchanged.
    limit = value + 100;
}

bool ScriptingHelper::ExpandLine(std::string_view line, std::vector<std::string>& out) {
    if (line.empty() || line[0] != '@') return false;
    out.push_back(";" + std::string(line));
    const Args args = SplitScriptWords(line, DoubleByteMode::kKeep);
    // A first word of one byte (a lone "@") yields only the comment line.
    if (args.empty() || args[0].size() == 1) return true;
    const std::string& macro = args[0];
    // The count covers only the words after the macro word. A macro with too few, such as "@pos
    // hero 10" (count 2), adds nothing after the comment line.
    const size_t count = args.size() - 1;
    if (macro == "@define") {
        if (count >= 4) Define(args);
    } else if (macro == "@pos") {
        if (count >= 3) Position(args, out);
    } else if (macro == "@move" || macro == "@moveofs") {
        if (count >= 3) Move(args, out);
    } else if (macro == "@load") {
        if (count >= 2) Load(args, out);
    } else if (macro == "@stage") {
        // The stage line is stored with its "@" replaced by "." so that "@update" can repeat it.
        // The ".keep" lines are pushed before it. Before any "@stage", "@update" appends the empty
        // stored line.
        KeepAndCommit(out);
        lastStageLine_ = std::string(line);
        lastStageLine_[0] = '.';
        out.push_back(lastStageLine_);
    } else if (macro == "@update") {
        KeepAndCommit(out);
        out.push_back(lastStageLine_);
    } else if (macro == "@finish") {
        // Erasing a name that is not defined does nothing. A later "@define" of an erased name
        // starts with fresh slots.
        if (count >= 1) defines_.erase(args[1]);
    } else if (macro == "@finish_all") {
        defines_.clear();
    }
    return true;
}

void ScriptingHelper::Define(const Args& args) {
    // A name already defined keeps its slots and the repeat is ignored. The defaults are first
    // slot 100, x 512 and y 0.
    if (defines_.count(args[1])) return;
    defines_.emplace(args[1],
                     stmapping_t(IntArg(args, 2, 100), IntArg(args, 3, 512), IntArg(args, 4, 0)));
}

void ScriptingHelper::Position(const Args& args, std::vector<std::string>& out) {
    stmapping_t* entry = Find(args[1]);
    if (!entry) return;
    entry->x = IntArg(args, 2, 0);
    entry->y = IntArg(args, 3, 0);
    out.push_back(CharLine({"pos", std::to_string(entry->GetCurrentSlot()),
                            std::to_string(entry->x), std::to_string(entry->y)}));
}

void ScriptingHelper::Move(const Args& args, std::vector<std::string>& out) {
    stmapping_t* entry = Find(args[1]);
    if (!entry) return;
    entry->x = IntArg(args, 2, 0);
    entry->y = IntArg(args, 3, 0);
    // The five trailing fields come from the macro or from these defaults, so the line always has
    // nine fields after ".char". The verb is the macro word without "@", either "move" or
    // "moveofs".
    static const char* const kDefaults[] = {"*", "*", "100", "on", "-1"};
    std::string line = CharLine({args[0].substr(1), std::to_string(entry->GetCurrentSlot()),
                                 std::to_string(entry->x), std::to_string(entry->y)});
    for (size_t i = 0; i < 5; ++i) {
        line += ' ';
        line += 4 + i < args.size() ? args[4 + i] : kDefaults[i];
    }
    out.push_back(std::move(line));
}

void ScriptingHelper::Load(const Args& args, std::vector<std::string>& out) {
    stmapping_t* entry = Find(args[1]);
    if (!entry) return;
    // An empty x or y word keeps the entry's previous position.
    if (args.size() > 3 && !args[3].empty()) entry->x = IntArg(args, 3, 0);
    if (args.size() > 4 && !args[4].empty()) entry->y = IntArg(args, 4, 0);
    // A sixth word rebases the next slot. For example, value 300 with the counter going from 0 to
    // 1 gives next 301 and a range ending at 401.
    if (args.size() > 5) {
        const i32 value = IntArg(args, 5, 0);
        AdvanceLoadCounter();
        entry->SetNextSlot(static_cast<i64>(value) + loadCounter_);
    }
    // Both lines name the reserved slot, which stays negative until the next "@stage" or "@update"
    // commits it.
    const std::string slot = std::to_string(entry->ReserveNext());
    out.push_back(CharLine({"load", slot, args[2]}));
    out.push_back(CharLine({"pos", slot, std::to_string(entry->x), std::to_string(entry->y)}));
}

void ScriptingHelper::KeepAndCommit(std::vector<std::string>& out) {
    for (const auto& [name, entry] : defines_) {
        // Only names that show a committed picture with no new one waiting get ".keep". The commit
        // loop runs afterwards, so the keep lines name the slots as they were.
        if (entry.active && !entry.pending)
            out.push_back(CharLine({"keep", std::to_string(entry.current)}));
    }
    for (auto& [name, entry] : defines_) entry.Commit();
}

stmapping_t* ScriptingHelper::Find(const std::string& name) {
    const auto it = defines_.find(name);
    return it == defines_.end() ? nullptr : &it->second;
}

bool ScriptingHelper::FindDefine(const std::string& name, i32& slot) {
    if (name.empty()) return false;
    std::string key = name;
    bool reserve = false;
    if (name.size() > 1) {
        // "@@name" reserves the next slot, while "@name" and a bare name read the current one. A
        // one-byte name is looked up as written.
        if (name.compare(0, 2, "@@") == 0) {
            key = name.substr(2);
            reserve = true;
        } else if (name[0] == '@') {
            key = name.substr(1);
        }
    }
    stmapping_t* entry = Find(key);
    if (!entry) return false;
    slot = reserve ? entry->ReserveNext() : entry->GetCurrentSlot();
    return true;
}

}  // namespace vosk
