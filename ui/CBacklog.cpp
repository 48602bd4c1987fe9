#include "ui/CBacklog.h"

namespace vosk {

void CBacklog::Add(const std::string& name, const std::string& voice, const std::string& text,
                   i32 id, i32 line, const ScriptEngineContext* context) {
    CLog entry;
    entry.name = name;
    entry.voice = voice;
    entry.text = text;
    entry.id = id;
    entry.line = line;
    if (context) entry.context = context->Clone();
    entries_.push_back(std::move(entry));
}

const CLog* CBacklog::GetEntry(i32 index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

}  // namespace vosk
