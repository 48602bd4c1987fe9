#pragma once
// A store of named text variables. An empty value never stands in the store: setting a name to
// empty removes it. Two stores live for the whole run: the system store, kept across runs in
// "system.dat" (RC4-enciphered), and the game store, which saved games carry as a text block.
//
// Integers are stored as "%d" and read as atoi reads them; doubles as 16 hexadecimal digits
// (core/HexDouble.h). Queries answer 0 when the name exists and -1 when it does not,
// filling a neutral value (empty text, 0, 0.0) then.
#include <map>
#include <string>
#include <string_view>

#include "core/ArchiveKeys.h"
#include "core/Types.h"

namespace vosk {

class Variable;

// Receives a store's change notices; the shell forwards them to the current scene.
class VariableListener {
  public:
    virtual ~VariableListener() = default;
    virtual void OnVariableChanged(Variable& store, const std::string& name,
                                   const std::string& value) = 0;
    virtual void OnVariableRemoved(Variable& store, const std::string& name) = 0;
};

// The line operations of a saved game's writer that the variables block needs.
class VariableLineWriter {
  public:
    virtual ~VariableLineWriter() = default;
    // Writes the line and its line end; false when the write failed.
    [[nodiscard]] virtual bool WriteLine(const std::string& line) = 0;
};

// The line operations of a saved game's reader that the variables block needs.
class VariableLineReader {
  public:
    virtual ~VariableLineReader() = default;
    // The next line without its end; false when no line is left (or no stream is open).
    [[nodiscard]] virtual bool ReadLine(std::string& line) = 0;
    // The same line as a view, valid until the next read. Readers that hold their text in
    // memory hand out views into it; the default copies through ReadLine.
    virtual bool NextLine(std::string_view& line) {
        if (!ReadLine(lineBuffer_)) return false;
        line = lineBuffer_;
        return true;
    }

    // The lines before the next line equal to `endLine`, as one text in which every line ends
    // with a line feed; the end line is read and not delivered. False when no such line is left:
    // `block` then holds all the lines there were. Valid until the next read. Readers that hold
    // their text in memory find the end line without going through the lines; the default
    // gathers them through NextLine.
    [[nodiscard]] virtual bool NextBlock(std::string_view endLine, std::string_view& block);

  private:
    std::string lineBuffer_;
    std::string blockBuffer_;
};

class Variable {
  public:
    using Map = std::map<std::string, std::string>;

    Variable() = default;
    // A store with its file path set as SetFilePath sets it.
    Variable(const std::string& folder, const std::string& fileName);
    // Writes the file when the store is kept in it and has changed.
    virtual ~Variable();
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // path = folder, a "/" unless the folder already ends in one, and the file name.
    void SetFilePath(const std::string& folder, const std::string& fileName);
    const std::string& GetFilePath() const { return filePath_; }
    void SetKeptInFile(bool kept) { keptInFile_ = kept; }
    bool IsKeptInFile() const { return keptInFile_; }
    void SetEnciphered(bool enciphered) { enciphered_ = enciphered; }
    bool IsEnciphered() const { return enciphered_; }
    // The RC4 key of the file; start-up takes it from the archive key settings.
    void SetCipherKey(const std::string& key) {
        cipherKey_ = key.empty() ? kDefaultVariableFileKey : key;
    }
    // Set by every Set and by every removal; cleared when the file was written.
    bool IsDirty() const { return dirty_; }
    // Not owned; null sends the notices nowhere.
    void SetListener(VariableListener* listener) { listener_ = listener; }

    bool Exists(const std::string& name) const;
    int Get(const std::string& name, std::string& value) const;
    int GetInt(const std::string& name, i32& value) const;
    int GetDouble(const std::string& name, double& value) const;
    int GetIntByName(const char* name, i32& value) const { return GetInt(name, value); }
    int GetDoubleByName(const char* name, double& value) const { return GetDouble(name, value); }

    // Replaces the name's value (an empty value removes it). With notify, a non-empty value is
    // announced before it is stored. Marks the store changed in every case.
    void Set(const std::string& name, const std::string& value, bool notify = true);
    void SetInt(const std::string& name, i32 value, bool notify = true);
    void SetDouble(const std::string& name, double value);
    void SetByName(const char* name, const char* value) { Set(name, value ? value : "", true); }
    void SetIntByName(const char* name, i32 value, bool notify = true) {
        SetInt(name, value, notify);
    }

    // Removes a present name (announced when notify is set).
    void Remove(const std::string& name, bool notify = true);
    // Removes every name that begins with the prefix; nothing for an empty prefix.
    void EraseByPrefix(const std::string& prefix);
    void Clear();

    // The block "<begin variables>", one "name TAB value" line each, "<end variables>";
    // false as soon as a write fails.
    [[nodiscard]] bool WriteText(VariableLineWriter& stream) const;
    // Reads a block written by WriteText into the store (without emptying it first); nothing
    // when the first line is not "<begin variables>". Always true.
    [[nodiscard]] bool ReadText(VariableLineReader& stream);

    // Reads the store's file; the number of variables read, or -1 (store unchanged when the
    // file cannot be opened or is shorter than its header). Why the file is damaged goes to
    // `damage` when given: its header, a read that fails, lines without a TAB, a last line cut
    // short, or lines none of which holds a variable; empty when it read whole, is not there
    // or cannot be opened.
    int LoadFile(std::string* damage = nullptr);
    // Writes the file when the store changed: the number of variables written, 0 when
    // unchanged, -1 on failure (the old file stays whole, the store stays changed and the log
    // names the file).
    int SaveFile();

    const Map& Entries() const { return vars_; }
    size_t Count() const { return vars_.size(); }

  protected:
    virtual void NotifyRemoved(const std::string& name);
    virtual void NotifyChanged(const std::string& name, const std::string& value);

  private:
    // The number of variables written, or -1 with the cause in `why`.
    int WriteFile(std::string& why);
    static std::string DescribeDamagedLines(u32 linesWithoutTab, u32 firstLineWithoutTab,
                                            u32 bytesAfterLastLine);

    Map vars_;
    std::string filePath_;
    bool keptInFile_ = false;
    bool enciphered_ = false;
    std::string cipherKey_ = kDefaultVariableFileKey;
    bool dirty_ = false;
    VariableListener* listener_ = nullptr;
};

// The two stores of the run: global variables (kept in "system.dat") and the game's variables.
Variable& GetSystemVariables();
Variable& GetGameVariables();

}  // namespace vosk
