/*
 * Serves named byte vectors as archive entries for tests. One entry is open at a time, and the
 * reader counts the successful opens of each name. Entries sit in a map keyed by bare name.
 * OpenEntry strips any filter prefix, closes the previous entry and points open_ at the vector
 * inside the map, so reads copy straight from the stored data.
 */
#pragma once
// A FileReader over entries held in memory, as an archive reader would deliver them. Like the
// archive readers it ignores a filter prefix in front of a name.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/FileReader.h"

namespace vosk::test {

class MemoryReader : public FileReader {
  public:
    MemoryReader() = default;
    // One entry, already open.
    MemoryReader(const std::string& name, std::vector<u8> data) {
        Put(name, std::move(data));
        (void)OpenEntry(name);  // the entry was just put
    }

    void Put(const std::string& name, std::vector<u8> data) { entries_[name] = std::move(data); }
    void Remove(const std::string& name) { entries_.erase(name); }
    // Counts only opens that found the entry, under the stripped name.
    int OpenCount(const std::string& name) const {
        const auto it = opens_.find(name);
        return it == opens_.end() ? 0 : it->second;
    }

    // Opening a source or adding one always succeeds, since the entries are already in memory.
    bool Open(const char*) override { return true; }
    bool AddSource(const char*, u32) override { return true; }
    bool CloseSources() override { return CloseEntry(); }
    bool OpenEntry(const char* name) override {
        CloseEntry();
        const std::string bare = StripFilterPrefix(name ? name : "");
        const auto it = entries_.find(bare);
        if (it == entries_.end()) return false;
        ++opens_[bare];
        open_ = &it->second;
        name_ = bare;
        position_ = 0;
        return true;
    }
    using FileReader::OpenEntry;
    u32 GetEntryMode() override { return 0; }
    i32 Read(void* buffer, u32 count) override {
        if (!open_) return -1;
        // Reads at most what remains: 0 at the end of the entry, and -1 when no entry is open.
        const size_t n = std::min<size_t>(count, open_->size() - position_);
        if (n) std::memcpy(buffer, open_->data() + position_, n);
        position_ += n;
        return static_cast<i32>(n);
    }
    bool Seek(u32 position) override {
        // Seeking exactly to the end is allowed. Seeking past it fails and keeps the old position.
        if (!open_ || position > open_->size()) return false;
        position_ = position;
        return true;
    }
    // The position is not reset here, because OpenEntry resets it.
    bool CloseEntry() override {
        open_ = nullptr;
        name_.clear();
        return true;
    }
    bool Close() override { return CloseEntry(); }
    u32 GetSize() override { return open_ ? static_cast<u32>(open_->size()) : 0; }
    // Returns null, so this reader cannot be duplicated.
    std::unique_ptr<FileReader> Clone() override { return nullptr; }
    const std::string& GetName() const override { return name_; }

  private:
    std::map<std::string, std::vector<u8>> entries_;
    std::map<std::string, int> opens_;
    const std::vector<u8>* open_ = nullptr;
    std::string name_;
    size_t position_ = 0;
};

}  // namespace vosk::test
