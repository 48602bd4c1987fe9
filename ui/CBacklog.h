#pragma once
// The backlog: the lines already shown, newest last, each with the engine's snapshot of that
// moment. This holds the entries the engine records and reads back; the scrolling view, its
// gauge and its block in saved games come with the backlog's own work.
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "script/engine/ScriptEngineContext.h"

namespace vosk {

// One line of the backlog.
struct CLog {
    std::string name;
    std::string voice;
    std::string text;
    i32 id = -1;
    i32 line = 0;
    std::unique_ptr<ScriptEngineContext> context;  // may be null
};

class CBacklog {
  public:
    void Clear() { entries_.clear(); }
    // Keeps a copy of the context (null keeps none).
    void Add(const std::string& name, const std::string& voice, const std::string& text, i32 id,
             i32 line, const ScriptEngineContext* context);
    // Null when out of range.
    const CLog* GetEntry(i32 index) const;
    i32 GetCount() const { return static_cast<i32>(entries_.size()); }
    const CLog* GetLast() const { return GetEntry(GetCount() - 1); }
    void DropLast() {
        if (!entries_.empty()) entries_.pop_back();
    }

  private:
    std::vector<CLog> entries_;
};

}  // namespace vosk
