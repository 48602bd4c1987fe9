// Feeds arbitrary bytes to the variable store: mode byte bit 0 clear, as its file "system.dat"
// (bit 1: enciphered, bit 2 picks the built-in or a long key); set, as the variables block of a
// saved game, one line per line feed. Every value is read through the typed queries, then the
// store is written and read back: what a load gave must come back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Variable.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace vosk;

namespace {

class Lines : public VariableLineReader, public VariableLineWriter {
  public:
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool ReadLine(std::string& line) override {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    bool WriteLine(const std::string& line) override {
        lines_.push_back(line);
        return true;
    }
    void Rewind() { next_ = 0; }

  private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

void Configure(Variable& store, u8 mode) {
    store.SetFilePath(fuzz::Scratch().path(), "system.dat");
    store.SetEnciphered(mode & 2);
    store.SetCipherKey(mode & 4 ? "a key of thirty-two characters.." : "");
}

void ReadEveryValue(const Variable& store) {
    for (const auto& [name, value] : store.Entries()) {
        std::string text;
        i32 number = 0;
        double real = 0;
        store.Get(name, text);
        store.GetInt(name, number);
        store.GetDouble(name, real);
    }
}

void FuzzFile(u8 mode, const uint8_t* data, size_t size) {
    fuzz::WriteScratchFile("system.dat", data, size);
    Variable loaded;
    Configure(loaded, mode);
    if (loaded.LoadFile() <= 0) return;
    ReadEveryValue(loaded);
    fuzz::Require(loaded.SaveFile() == static_cast<int>(loaded.Count()), "a loaded store saves");
    Variable again;
    Configure(again, mode);
    fuzz::Require(again.LoadFile() == static_cast<int>(loaded.Count()), "a saved store loads");
    fuzz::Require(again.Entries() == loaded.Entries(), "a saved store reads back the same");
}

void FuzzBlock(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Lines block(fuzz::SplitParts(text, '\n', 4096));
    Variable loaded;
    (void)loaded.ReadText(block);
    ReadEveryValue(loaded);
    Lines written({});
    fuzz::Require(loaded.WriteText(written), "a block writes");
    Variable again;
    (void)again.ReadText(written);
    fuzz::Require(again.Entries() == loaded.Entries(), "a written block reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) {
        FuzzBlock(data + 1, size - 1);
    } else {
        FuzzFile(data[0], data + 1, size - 1);
    }
    return 0;
}
