/*
 * Keeps named text variables in a sorted map and moves them between two forms: a text block inside
 * a saved game, read and written through the line reader and writer interfaces, and a file made of
 * a four-byte zero header followed by "name TAB value" lines that can be RC4-enciphered as one
 * stream. Every change goes through Set, Remove, EraseByPrefix or Clear, and these set the dirty
 * flag that SaveFile and the destructor test. WriteFile fills a temporary file and only commits it
 * when every write succeeded. LoadFile parses the bytes and describes any damage in words, and Set
 * and Remove send listener notices through the virtual Notify hooks.
 */
#include "core/Variable.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/DebugLog.h"
#include "core/FileHandle.h"
#include "core/FileReplacement.h"
#include "core/HexDouble.h"
#include "core/Rc4.h"
#include "core/TextToolkit.h"

namespace vosk {

// A function-local static is built on the first call and is the same object on every later call.
// It is destroyed at exit, and its destructor then writes the file if the store is kept in one and
// has changed.
Variable& GetSystemVariables() {
    static Variable store;
    return store;
}

Variable& GetGameVariables() {
    static Variable store;
    return store;
}

// Every line before the end line is appended to blockBuffer_ with a line feed, and the view handed
// back points into that buffer. For example, the lines "a", "b", "<end>" with endLine "<end>" give
// "a\nb\n" and true.
bool VariableLineReader::NextBlock(std::string_view endLine, std::string_view& block) {
    blockBuffer_.clear();
    std::string_view line;
    bool found = false;
    while (!found && NextLine(line)) {
        found = line == endLine;
        if (!found) blockBuffer_.append(line).append(1, '\n');
    }
    block = blockBuffer_;
    return found;
}

namespace {

constexpr char kBeginBlock[] = "<begin variables>";
constexpr char kEndBlock[] = "<end variables>";

// The same key is used for reading and writing, and the state is started anew for each whole file.
// RC4 only XORs a key stream over the bytes, so the same call both enciphers and deciphers.
void StartCipher(Rc4State& state, const std::string& key) {
    Rc4Init(&state, reinterpret_cast<const u8*>(key.data()), static_cast<i32>(key.size()));
}

// Read may deliver fewer bytes than asked, so the loop continues until the file is done or Read
// returns 0 or less. The vector is shrunk to what arrived, and false tells LoadFile that the read
// stopped early even when some bytes came.
bool ReadWholeFile(FReader& file, std::vector<u8>& bytes) {
    const u32 size = file.GetSize();
    bytes.resize(size);
    u32 done = 0;
    while (done < size) {
        const i32 n = file.Read(bytes.data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<u32>(n);
    }
    bytes.resize(done);
    return done == size;
}

}  // namespace

Variable::Variable(const std::string& folder, const std::string& fileName) {
    SetFilePath(folder, fileName);
}

// A failure here is only logged by SaveFile; nothing reaches the caller.
Variable::~Variable() {
    if (keptInFile_ && dirty_) SaveFile();
}

void Variable::SetFilePath(const std::string& folder, const std::string& fileName) {
    filePath_ = folder;
    // For example, folder "save" and "system.dat" give "save/system.dat", "save/" stays as it is,
    // and an empty folder leaves only the file name.
    if (!filePath_.empty() && filePath_.back() != '/') filePath_ += '/';
    filePath_ += fileName;
}

bool Variable::Exists(const std::string& name) const {
    return vars_.count(name) != 0;
}

int Variable::Get(const std::string& name, std::string& value) const {
    const auto it = vars_.find(name);
    if (it == vars_.end()) {
        value.clear();
        return -1;
    }
    value = it->second;
    return 0;
}

int Variable::GetInt(const std::string& name, i32& value) const {
    const auto it = vars_.find(name);
    // atoi's reading, saturated instead of undefined when the number does not fit.
    value = it == vars_.end() ? 0 : ScanDecimalOr(it->second, 0);
    // A present name returns 0 even when its text holds no number; the value is then what
    // ScanDecimalOr gives with the fallback 0.
    return it == vars_.end() ? -1 : 0;
}

int Variable::GetDouble(const std::string& name, double& value) const {
    const auto it = vars_.find(name);
    // The text is the hexadecimal form that SetDouble stores through DoubleToHex.
    value = it == vars_.end() ? 0.0 : HexToDouble(it->second);
    return it == vars_.end() ? -1 : 0;
}

void Variable::Set(const std::string& name, const std::string& value, bool notify) {
    // The store counts as changed even when the value is unchanged or an absent name is being
    // removed.
    dirty_ = true;
    // A listener is told while the name is absent, as if set anew.
    if (value.empty() || (notify && listener_)) {
        // An empty value only erases the name, and no removal notice is sent for it.
        vars_.erase(name);
        if (!value.empty()) {
            NotifyChanged(name, value);
            vars_.emplace(name, value);
        }
        return;
    }
    // One search, none at all for names that come in order (a saved store read back).
    const bool last = !vars_.empty() && vars_.rbegin()->first < name;
    // This path is taken only without notify or without a listener. For example, with "a" and "b"
    // in the map, setting "c" inserts at end() without a search, while setting "b" finds it
    // through lower_bound and overwrites its value.
    const auto at = last ? vars_.end() : vars_.lower_bound(name);
    if (at != vars_.end() && at->first == name)
        at->second = value;
    else
        vars_.emplace_hint(at, name, value);
}

void Variable::SetInt(const std::string& name, i32 value, bool notify) {
    // std::to_string writes the "%d" form, so -5 is stored as "-5".
    Set(name, std::to_string(value), notify);
}

void Variable::SetDouble(const std::string& name, double value) {
    // A double is always announced, because SetDouble passes notify as true.
    Set(name, DoubleToHex(value), true);
}

// Removals mark the store changed too: otherwise a deleted global would come back from the
// old file at the next start.
void Variable::Remove(const std::string& name, bool notify) {
    const auto it = vars_.find(name);
    // An absent name is neither announced nor marks the store changed.
    if (it == vars_.end()) return;
    // The notice goes out while the name is still in the store.
    if (notify) NotifyRemoved(name);
    vars_.erase(name);
    dirty_ = true;
}

void Variable::EraseByPrefix(const std::string& prefix) {
    if (prefix.empty()) return;
    // Names that begin with the prefix sort together, starting at lower_bound. With the prefix
    // "ab" and the names "aa", "ab", "abc", "ac", the loop erases "ab" and "abc" and stops at
    // "ac". No notices are sent, and the store only counts as changed when something was erased.
    for (auto it = vars_.lower_bound(prefix); it != vars_.end();) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        it = vars_.erase(it);
        dirty_ = true;
    }
}

void Variable::Clear() {
    if (vars_.empty()) return;
    vars_.clear();
    dirty_ = true;
}

bool Variable::WriteText(VariableLineWriter& stream) const {
    if (!stream.WriteLine(kBeginBlock)) return false;
    // Lines come out in map order, which is sorted by name.
    for (const auto& [name, value] : vars_) {
        if (!stream.WriteLine(name + '\t' + value)) return false;
    }
    return stream.WriteLine(kEndBlock);
}

bool Variable::ReadText(VariableLineReader& stream) {
    std::string_view line;
    // The first line is consumed even when it is not the begin marker.
    if (!stream.NextLine(line) || line != kBeginBlock) return true;
    while (stream.NextLine(line) && line != kEndBlock) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        // The value is everything after the first TAB, so further TABs stay in it. A line such as
        // "x\t" has an empty value, and Set then removes x.
        Set(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)), true);
    }
    return true;
}

int Variable::LoadFile(std::string* damage) {
    std::string unused;
    // Every assignment below goes to `why`, so none of them needs a null check.
    std::string& why = damage ? *damage : unused;
    why.clear();
    FReader file;
    // Without a path, or with a file that does not open, the store is left untouched and `why`
    // stays empty.
    if (filePath_.empty() || !file.Open(filePath_)) return -1;
    std::vector<u8> bytes;
    const bool whole = ReadWholeFile(file, bytes);
    // An empty file reads as a store with no variables; the store is not emptied.
    if (bytes.empty() && whole) return 0;
    // Shorter than its header word: not a store file at all.
    if (bytes.size() < 4) {
        why = whole ? "shorter than its 4-byte header word" : "it cannot be read";
        return -1;
    }
    // The store is emptied before the header is checked, so a bad header or a short read leaves it
    // empty.
    Clear();
    // The header is a little-endian word; the top byte is widened first so the shift stays
    // unsigned.
    const u32 header = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
    if (header != 0 || !whole) {
        why = whole ? "its header word is " + std::to_string(header) + ", not 0"
                    : "it cannot be read whole";
        return -1;
    }

    u8* body = bytes.data() + 4;
    const u32 bodySize = static_cast<u32>(bytes.size() - 4);
    // The body is deciphered in place as one stream, matching WriteFile's single cipher state over
    // all lines. The header itself is never enciphered.
    if (enciphered_) {
        Rc4State state;
        StartCipher(state, cipherKey_);
        Rc4Crypt(&state, body, bodySize);
    }

    int count = 0;
    std::string name, value;
    bool inValue = false;
    u32 lineStart = 0;
    u32 lineNumber = 1;
    u32 firstLineWithoutTab = 0;
    u32 linesWithoutTab = 0;
    // The bytes are parsed one at a time: a TAB switches to the value and a line feed ends the
    // line. For example, "a\tb\tc\n" gives the name "a" and the value "bc".
    for (u32 i = 0; i < bodySize; ++i) {
        const char c = static_cast<char>(body[i]);
        if (c == '\t') {
            inValue = true;  // a second TAB on the line is dropped
        } else if (c == '\n') {
            // A line with a TAB but an empty name or value is dropped without being counted as
            // damaged, and an empty line is ignored. Only a name without any TAB counts, and the
            // post-increment records the first such line number.
            if (!name.empty() && !value.empty()) {
                Set(name, value, true);
                ++count;
            } else if (!inValue && !name.empty() && linesWithoutTab++ == 0) {
                firstLineWithoutTab = lineNumber;
            }
            name.clear();
            value.clear();
            inValue = false;
            lineStart = i + 1;
            ++lineNumber;
        } else {
            (inValue ? value : name) += c;
        }
    }
    // For example, the body "a\tb\nxy" reads one variable, lineStart ends at 4, and bodySize is 6,
    // so the cause reads "its last line is cut short: 2 bytes without a line feed". The count is
    // returned even when there is damage.
    why = DescribeDamagedLines(linesWithoutTab, firstLineWithoutTab, bodySize - lineStart);
    // This cause is used only when the body is not empty, nothing was read, and no other cause was
    // found.
    if (why.empty() && count == 0 && bodySize > 0) why = "no line holds a name and a value";
    return count;
}

// The store writes a TAB between every name and value and ends every line with a line feed:
// a line without a TAB lost it to the damage, and bytes after the last line feed are a line the
// file lost its end of.
std::string Variable::DescribeDamagedLines(u32 linesWithoutTab, u32 firstLineWithoutTab,
                                           u32 bytesAfterLastLine) {
    std::string why;
    if (linesWithoutTab == 1) {
        why = "line " + std::to_string(firstLineWithoutTab) +
              " has no TAB between a name and a value";
    } else if (linesWithoutTab > 1) {
        why = std::to_string(linesWithoutTab) +
              " lines have no TAB between a name and a value, the first is line " +
              std::to_string(firstLineWithoutTab);
    }
    if (bytesAfterLastLine > 0) {
        if (!why.empty()) why += "; ";
        why += "its last line is cut short: " + std::to_string(bytesAfterLastLine) +
               " bytes without a line feed";
    }
    return why;
}

int Variable::SaveFile() {
    // An unchanged store leaves the file alone and reports 0. A missing path gives -1 without a
    // log line.
    if (!dirty_) return 0;
    if (filePath_.empty()) return -1;
    std::string why;
    const int written = WriteFile(why);
    if (written < 0) {
        WriteDebugLog(
            "variables: \"%s\" could not be written (%s); the file keeps its last contents\n",
            filePath_.c_str(), why.c_str());
    }
    return written;
}

int Variable::WriteFile(std::string& why) {
    const auto fail = [&why](std::string what) {
        // errno is read when the lambda runs, right after the call that failed.
        why = what + ": " + std::strerror(errno);
        return -1;
    };
    FileReplacement replacement(filePath_);
    if (replacement.TempPath().empty()) return fail("no temporary file can be made beside it");
    FWriter file;
    if (!file.Open(replacement.TempPath(), false))
        return fail("its temporary file \"" + replacement.TempPath() + "\" cannot be opened");

    // The header word is zero and stays plain, which is what LoadFile requires.
    const u8 header[4] = {0, 0, 0, 0};
    if (file.Write(header, 4) != 4) return fail("writing its header failed");
    // One cipher state runs over every line, so each line continues the key stream where the
    // previous one stopped.
    Rc4State state;
    StartCipher(state, cipherKey_);
    int count = 0;
    for (const auto& [name, value] : vars_) {
        // For example, x set to 5 becomes the bytes "x\t5\n" before enciphering.
        std::string line = name + '\t' + value + '\n';
        auto* bytes = reinterpret_cast<u8*>(line.data());
        const auto size = static_cast<u32>(line.size());
        if (enciphered_) Rc4Crypt(&state, bytes, size);
        if (file.Write(bytes, size) != static_cast<i32>(size)) return fail("a write failed");
        ++count;
    }
    // The temporary file is closed before Commit puts it in place of the store's file.
    file.Close();
    if (!replacement.Commit()) {
        why = replacement.Error();
        return -1;
    }
    // The store is only marked unchanged after the commit succeeds, so after a failure the next
    // SaveFile tries again.
    dirty_ = false;
    return count;
}

// These are virtual hooks; by default each one forwards to the listener when one is set.
void Variable::NotifyRemoved(const std::string& name) {
    if (listener_) listener_->OnVariableRemoved(*this, name);
}

void Variable::NotifyChanged(const std::string& name, const std::string& value) {
    if (listener_) listener_->OnVariableChanged(*this, name, value);
}

}  // namespace vosk
