#pragma once
// A set of names kept across runs in a small compressed file: the pictures the player has seen
// ("cgv.dat"), which the picture gallery shows. The file is one zlib stream (core/ZlibStreams.h)
// of the names in order, each followed by a line feed.
#include <set>
#include <string>

namespace vosk {

class NameSet {
  public:
    NameSet() = default;
    // A set kept in `fileName`, saved by the destructor when the name is not empty.
    explicit NameSet(const std::string& fileName);
    ~NameSet();
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    // Adds the name (lowered first when the set lowers names); an empty name adds nothing.
    void Add(const std::string& name);
    // Adds the last component of a path written with backslashes (the whole path without any).
    void AddFileName(const std::string& path);
    bool Contains(const std::string& name) const;
    // Removes the name exactly as given (no lowering); false when it is empty or missing.
    bool Erase(const std::string& name);

    // Names the file and saves on destruction exactly when the name is not empty.
    void SetFileName(const std::string& fileName);
    const std::string& GetFileName() const { return fileName_; }
    void SetLowerCase(bool lowerCase) { lowerCase_ = lowerCase; }
    void SetSaveOnExit(bool saveOnExit) { saveOnExit_ = saveOnExit; }

    // Adds the names of the file to the set (names already in it stay); false when there is no
    // file name, the file does not open or it is damaged. A last name without a line feed is not
    // taken, and a damaged stream gives the names read before the damage. Why the file is
    // damaged goes to `damage` when given (empty when it read whole, is not there or cannot be
    // opened); `namesMayBeDamaged`, when given, tells whether the damage lay inside the
    // compressed data, so that the names read before it may be garbled too.
    [[nodiscard]] bool Load(std::string* damage = nullptr, bool* namesMayBeDamaged = nullptr);
    // Writes the set to its file through a temporary file; false (and the old file untouched)
    // when there is no file name, the set is empty, or any write fails, with the cause in `why`
    // when given (empty for no file name or no name).
    [[nodiscard]] bool Save(std::string* why = nullptr) const;

    const std::set<std::string>& Names() const { return names_; }
    size_t Count() const { return names_.size(); }

  private:
    std::string Key(const std::string& name) const;

    bool lowerCase_ = false;
    bool saveOnExit_ = false;
    std::string fileName_;
    std::set<std::string> names_;
};

// The pictures the player has seen; the main function names its file and loads it.
NameSet& GetSeenPictures();

}  // namespace vosk
