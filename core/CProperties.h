#pragma once
// A string-to-string settings store with typed accessors, kept in one file. The file is plain
// text ("key TAB value" lines) or, when compression or encryption is on, the same pairs packed
// as NUL-ended records, optionally zlib-compressed and optionally Blowfish-enciphered.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Blowfish.h"
#include "core/Types.h"

namespace vosk {

class CProperties {
  public:
    CProperties() = default;
    // Saves first when auto-save is on; the key is wiped.
    virtual ~CProperties();
    CProperties(const CProperties&) = delete;
    CProperties& operator=(const CProperties&) = delete;

    // Removes every entry; file name, flags and key stay.
    virtual void Clear();
    // Only stores the name; nothing is read.
    virtual void SetFileName(std::string name);
    // Adds the file's pairs to the store (replacing equal keys, keeping the others).
    [[nodiscard]] virtual bool Load();
    // Writes the whole store. The file is replaced in one step: a failed save leaves the old
    // file as it was, and its cause goes to `why`.
    [[nodiscard]] virtual bool Save(std::string* why = nullptr);

    // The const char* forms forward to the std::string ones, so overriding those serves both.
    virtual bool SetHex(const char* key, int value) { return SetHex(std::string(key), value); }
    virtual bool SetBool(const char* key, bool value) { return SetBool(std::string(key), value); }
    virtual bool SetInt(const char* key, int value) { return SetInt(std::string(key), value); }
    virtual bool SetString(const char* key, const char* value) {
        return SetString(std::string(key), value);
    }
    virtual bool Set(const char* key, std::string value) { return Set(std::string(key), value); }

    // Lower-case hexadecimal of the value taken as unsigned: -1 gives "ffffffff".
    virtual bool SetHex(const std::string& key, int value);
    // Stored as "1" or "0".
    virtual bool SetBool(const std::string& key, bool value);
    // Signed decimal.
    virtual bool SetInt(const std::string& key, int value);
    virtual bool SetString(const std::string& key, const char* value);
    // Inserts or replaces; always true.
    virtual bool Set(const std::string& key, const std::string& value);
    // True when the key was there.
    virtual bool Erase(const std::string& key);
    virtual bool Contains(const std::string& key);

    virtual bool GetHex(const char* key, int* out) { return GetHex(std::string(key), out); }
    virtual bool GetBool(const char* key, bool* out) { return GetBool(std::string(key), out); }
    virtual bool GetInt(const char* key, int* out) { return GetInt(std::string(key), out); }
    virtual bool Get(const char* key, std::string* out) { return Get(std::string(key), out); }

    // Hexadecimal as "%x" scans it; false (and 0) when the key is missing or the text holds no
    // hexadecimal number. An empty or blank text reads as 0 and true.
    virtual bool GetHex(const std::string& key, int* out);
    // The integer reading, then != 0; false (and false) when the key is missing.
    virtual bool GetBool(const std::string& key, bool* out);
    // Decimal as atoi reads it (text without digits gives 0 and true); false (and 0) when the
    // key is missing.
    virtual bool GetInt(const std::string& key, int* out);
    // False (and an empty string) when the key is missing.
    virtual bool Get(const std::string& key, std::string* out);

    virtual void SetEncrypted(bool on) { encrypted_ = on; }
    virtual void SetCompressed(bool on) { compressed_ = on; }
    virtual void SetAutoSave(bool on) { autoSave_ = on; }
    // Copies the key bytes; a null pointer or a length below 1 leaves the store without a key.
    virtual void SetKey(const void* bytes, int length);

    const std::string& GetFileName() const { return fileName_; }
    const std::map<std::string, std::string>& Values() const { return values_; }

    // Two lower-case hexadecimal digits per byte, and back (pairs that are not hexadecimal
    // read as 0; an odd last digit is ignored).
    static std::string BytesToHexText(const u8* bytes, size_t length);
    static std::vector<u8> HexTextToBytes(const std::string& text);

  private:
    [[nodiscard]] bool Encoded() const { return compressed_ || encrypted_; }
    bool HasKey() const { return key_ != nullptr; }

    [[nodiscard]] bool LoadPlain();
    [[nodiscard]] bool LoadEncoded();
    void ParsePlainLine(const std::string& line);
    void ParseRecords(const u8* data, size_t size);
    std::string PlainText() const;
    std::string RecordText() const;
    // The bytes of the encoded file; false when compression or encipherment fails.
    [[nodiscard]] bool EncodeRecords(std::vector<u8>* out) const;
    // Turns the file's bytes back into record text in place; false when they do not decode.
    [[nodiscard]] bool DecodeRecords(std::vector<u8>* data) const;

    bool encrypted_ = false;
    bool compressed_ = false;
    bool autoSave_ = false;
    std::unique_ptr<BlowfishEncryptionKey> key_;
    std::string fileName_;
    std::map<std::string, std::string> values_;
};

}  // namespace vosk
