/*
 * Holds a set of names, optionally lower-cased as keys, that is read from and written to a
 * compressed file of one name per line. Saving writes a temporary file and commits it over the
 * named one; the destructor saves when a file name is set and there is something to write.
 */
#include "core/NameSet.h"

#include <cerrno>
#include <cstring>

#include "core/DebugLog.h"
#include "core/FileReplacement.h"
#include "core/TextToolkit.h"
#include "core/ZlibStreams.h"

namespace vosk {

// Shared by the process; it has no file name, and so is not saved at exit, until SetFileName gives
// it one.
NameSet& GetSeenPictures() {
    static NameSet seen;
    return seen;
}

namespace {
constexpr unsigned kStreamBufferSize = 1024;
}

NameSet::NameSet(const std::string& fileName) {
    SetFileName(fileName);
}

NameSet::~NameSet() {
    // A destructor has no one to tell but the log.
    std::string why;
    // Empty sets are skipped here because Save refuses them without a reason to log.
    if (saveOnExit_ && !fileName_.empty() && !names_.empty() && !Save(&why))
        WriteDebugLog("vosk: %s cannot be written (%s)\n", fileName_.c_str(), why.c_str());
}

std::string NameSet::Key(const std::string& name) const {
    return lowerCase_ ? ToLowerSjis(name) : name;
}

void NameSet::Add(const std::string& name) {
    if (name.empty()) return;
    names_.insert(Key(name));
}

// Only a backslash separates: a\b.png adds b.png, and a path without one is added whole.
void NameSet::AddFileName(const std::string& path) {
    const auto slash = path.find_last_of('\\');
    Add(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool NameSet::Contains(const std::string& name) const {
    return !name.empty() && names_.count(Key(name)) != 0;
}

bool NameSet::Erase(const std::string& name) {
    return !name.empty() && names_.erase(name) != 0;
}

void NameSet::SetFileName(const std::string& fileName) {
    fileName_ = fileName;
    saveOnExit_ = !fileName_.empty();
}

// Names are added to those already held, empty lines are dropped by Add, and names read before a
// failure stay. True only when the file opened and closed without error.
bool NameSet::Load(std::string* damage, bool* namesMayBeDamaged) {
    if (damage) damage->clear();
    if (namesMayBeDamaged) *namesMayBeDamaged = false;
    if (fileName_.empty()) return false;
    ZInflator reader(kStreamBufferSize);
    const bool opened = reader.Open(fileName_);
    std::string line;
    while (opened && reader.ReadLine(line) >= 0) Add(line);
    const bool whole = reader.Close() && opened;
    if (damage) *damage = reader.Damage();
    if (namesMayBeDamaged) *namesMayBeDamaged = reader.OutputMayBeDamaged();
    return whole;
}

bool NameSet::Save(std::string* why) const {
    const auto fail = [why](const std::string& what) {
        if (why) *why = what + ": " + std::strerror(errno);
        return false;
    };
    if (why) why->clear();
    // No file name or an empty set fails with no reason given.
    if (fileName_.empty() || names_.empty()) return false;
    FileReplacement replacement(fileName_);
    if (replacement.TempPath().empty()) return fail("no temporary file can be made beside it");
    ZDeflator writer(kStreamBufferSize);
    if (!writer.Open(replacement.TempPath().c_str()))
        return fail("its temporary file \"" + replacement.TempPath() + "\" cannot be opened");
    for (const auto& name : names_) {
        const std::string line = name + '\n';
        if (!writer.Write(line.data(), static_cast<unsigned>(line.size())))
            return fail("a write failed");
    }
    // Close is checked as well as every write; only after both succeed is the temporary file
    // committed over the named one.
    if (!writer.Close()) return fail("a write failed");
    if (replacement.Commit()) return true;
    if (why) *why = replacement.Error();
    return false;
}

}  // namespace vosk
