#pragma once
// The macro expander of a script pool. Lines beginning with "@" place named characters on the
// stage: each becomes a comment line that keeps its text plus generated ".char" and ".stage"
// lines. "@define" gives a name a range of 100 layer slots; a new picture goes into the next
// slot of the range while the current one stays on screen, and the next "@stage" or "@update"
// makes the new slot current. A slot number is negative while its picture is not committed.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace vosk {

// Slot numbers come from scripts. Kept this far inside the i32 range, a range of slots, its
// steps and the negated form of a slot all fit.
inline constexpr i32 kDefineSlotBound = 0x7FFFFF00;
i32 ClampDefineSlot(i64 slot);

// The slots of one "@define" name.
struct stmapping_t {
    stmapping_t(i32 firstSlot, i32 x, i32 y)
        : base(ClampDefineSlot(firstSlot)),
          limit(base + 100),
          current(base),
          next(base + 10),
          x(x),
          y(y) {}

    // Makes the prepared slot current once a picture waits in it.
    void Commit();
    // Marks the next slot as holding a new picture; its slot number.
    i32 ReserveNext();
    i32 GetCurrentSlot() const { return active ? current : -current; }
    i32 PeekNextSlot() const { return current + step >= limit ? base : current + step; }
    void SetNextSlot(i64 value);

    i32 base;
    i32 step = 10;
    i32 limit;
    i32 current;
    i32 next;
    bool active = false;
    bool pending = false;
    i32 x;
    i32 y;
};

class ScriptingHelper {
  public:
    using DefineMap = std::map<std::string, stmapping_t>;

    // False, with `out` untouched, for a line that does not begin with "@"; otherwise appends
    // the comment line and the generated lines to `out`.
    bool ExpandLine(std::string_view line, std::vector<std::string>& out);

    // Resolves a defined name written bare, after "@" or after "@@" (which reserves the next
    // slot). False, with `slot` untouched, when the name is not defined.
    bool FindDefine(const std::string& name, i32& slot);

    void AdvanceLoadCounter() { loadCounter_ = (loadCounter_ + 1) % 10; }

    const DefineMap& Defines() const { return defines_; }
    const std::string& LastStageLine() const { return lastStageLine_; }
    i32 LoadCounter() const { return loadCounter_; }

  private:
    using Args = std::vector<std::string>;  // the macro's words; [0] is the macro itself

    void Define(const Args& args);
    void Position(const Args& args, std::vector<std::string>& out);
    void Move(const Args& args, std::vector<std::string>& out);
    void Load(const Args& args, std::vector<std::string>& out);
    void KeepAndCommit(std::vector<std::string>& out);
    stmapping_t* Find(const std::string& name);

    i32 loadCounter_ = 0;
    DefineMap defines_;
    std::string lastStageLine_;
};

}  // namespace vosk
