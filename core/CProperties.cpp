#include "core/CProperties.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/DebugLog.h"
#include "core/FileReplacement.h"
#include "core/MemBlock.h"
#include "core/TextToolkit.h"

namespace vosk {
namespace {

// zlib cannot expand data by more than about 1032:1, so a length word beyond this bound is
// damage, not data; refusing it keeps a corrupt file from asking for gigabytes.
constexpr u64 kMaxInflateRatio = 1032;

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A scan of such a text ends before its first conversion, which counts as success.
bool IsBlank(const std::string& text) {
    for (const char c : text) {
        if (!IsSpace(c)) return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& name, std::vector<u8>* data) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    data->clear();
    u8 chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        data->insert(data->end(), chunk, chunk + got);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteAll(int fd, const u8* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Readers see either the old file or the whole new one; every write and the close are checked.
// The cause of a failure goes to `why`.
bool ReplaceFile(const std::string& name, const u8* data, size_t size, std::string& why) {
    const auto fail = [&why](const std::string& what) {
        why = what + ": " + std::strerror(errno);
        return false;
    };
    FileReplacement replacement(name);
    if (replacement.TempPath().empty()) return fail("no temporary file can be made beside it");
    const int fd = ::open(replacement.TempPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return fail("its temporary file \"" + replacement.TempPath() + "\" cannot be opened");
    const bool written = WriteAll(fd, data, size);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = writeError;
    if (!written || !closed) return fail("a write failed");
    if (replacement.Commit()) return true;
    why = replacement.Error();
    return false;
}

void PutLe32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

u32 GetLe32(const u8* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (u32(p[3]) << 24);
}

bool Deflate(const std::string& text, std::vector<u8>* out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return false;
    }
    const uLong bound = deflateBound(&stream, uLong(text.size()));
    out->assign(4 + bound, 0);
    PutLe32(out->data(), u32(text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = out->data() + 4;
    stream.avail_out = uInt(bound);
    const int result = deflate(&stream, Z_FINISH);
    out->resize(4 + stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

bool Inflate(const std::vector<u8>& data, std::vector<u8>* text) {
    if (data.size() < 4) return false;
    const u32 length = GetLe32(data.data());
    if (u64(length) > (data.size() - 4) * kMaxInflateRatio + 64) return false;
    text->assign(size_t(length) + 1, 0);  // never a null output pointer, which zlib refuses
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data.data() + 4);
    stream.avail_in = uInt(data.size() - 4);
    stream.next_out = text->data();
    stream.avail_out = uInt(length);
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    text->resize(length);
    return result == Z_STREAM_END && produced == length;
}

}  // namespace

CProperties::~CProperties() {
    if (autoSave_) {
        autoSave_ = false;
        // A destructor has no one to tell but the log.
        std::string why;
        if (!fileName_.empty() && !Save(&why))
            WriteDebugLog("vosk: %s cannot be written (%s)\n", fileName_.c_str(), why.c_str());
    }
}

void CProperties::Clear() {
    values_.clear();
}

void CProperties::SetFileName(std::string name) {
    fileName_ = std::move(name);
}

bool CProperties::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool CProperties::SetString(const std::string& key, const char* value) {
    return Set(key, std::string(value ? value : ""));
}

bool CProperties::SetInt(const std::string& key, int value) {
    return Set(key, std::to_string(value));
}

bool CProperties::SetHex(const std::string& key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return Set(key, text);
}

bool CProperties::SetBool(const std::string& key, bool value) {
    return SetInt(key, value ? 1 : 0);
}

bool CProperties::Erase(const std::string& key) {
    return values_.erase(key) != 0;
}

bool CProperties::Contains(const std::string& key) {
    return values_.count(key) != 0;
}

bool CProperties::Get(const std::string& key, std::string* out) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        out->clear();
        return false;
    }
    *out = it->second;
    return true;
}

bool CProperties::GetInt(const std::string& key, int* out) {
    std::string text;
    if (!Get(key, &text)) {
        *out = 0;
        return false;
    }
    // atoi's reading without its undefined overflow: out-of-range values saturate.
    *out = ScanDecimalOr(text, 0);
    return true;
}

bool CProperties::GetHex(const std::string& key, int* out) {
    std::string text;
    u32 value = 0;
    if (!Get(key, &text) || (!IsBlank(text) && !ScanHex(text, value))) {
        *out = 0;
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool CProperties::GetBool(const std::string& key, bool* out) {
    int value = 0;
    if (!GetInt(key, &value)) {
        *out = false;
        return false;
    }
    *out = value != 0;
    return true;
}

void CProperties::SetKey(const void* bytes, int length) {
    key_.reset();
    if (!bytes || length < 1) return;
    key_ = std::make_unique<BlowfishEncryptionKey>();
    key_->SetKey(static_cast<const u8*>(bytes), length);
}

bool CProperties::Save(std::string* why) {
    std::string unused;
    std::string& cause = why ? *why : unused;
    cause.clear();
    if (fileName_.empty()) {
        cause = "no file is named";
        return false;
    }
    if (!Encoded()) {
        const std::string text = PlainText();
        return ReplaceFile(fileName_, reinterpret_cast<const u8*>(text.data()), text.size(),
                           cause);
    }
    std::vector<u8> data;
    if (!EncodeRecords(&data)) {
        cause = "its records cannot be packed";
        return false;
    }
    return ReplaceFile(fileName_, data.data(), data.size(), cause);
}

bool CProperties::Load() {
    if (fileName_.empty()) return false;
    return Encoded() ? LoadEncoded() : LoadPlain();
}

// The file was once written in a text mode that stores every LF as CR LF, line ends and any
// LF inside a value alike; reading turns CR LF back into LF.
std::string CProperties::PlainText() const {
    std::string text;
    const auto append = [&text](const std::string& part) {
        for (const char c : part) {
            if (c == '\n') text += '\r';
            text += c;
        }
    };
    for (const auto& [key, value] : values_) {
        append(key);
        text += '\t';
        append(value);
        text += "\r\n";
    }
    return text;
}

std::string CProperties::RecordText() const {
    std::string text;
    for (const auto& [key, value] : values_) {
        text += key;
        text += '\t';
        text += value;
        text += "\r\n";
        text += '\0';
    }
    return text;
}

bool CProperties::EncodeRecords(std::vector<u8>* out) const {
    const std::string text = RecordText();
    if (compressed_) {
        if (!Deflate(text, out)) return false;
    } else {
        out->assign(text.begin(), text.end());
    }
    if (!encrypted_ || !HasKey() || out->empty()) return true;
    // Writing the records in clear when the key cannot encipher would produce a file that the
    // same store cannot read back, so that is a failed save.
    MemBlock plain(u32(out->size()), kMemHeap1);
    if (plain.empty()) return false;
    std::memcpy(plain.data(), out->data(), out->size());
    const std::unique_ptr<MemBlock> sealed = BlowfishEncryptToBlock(&plain, key_.get());
    if (!sealed || sealed->empty()) return false;
    out->assign(sealed->data(), sealed->data() + sealed->size);
    return true;
}

bool CProperties::DecodeRecords(std::vector<u8>* data) const {
    if (encrypted_ && HasKey()) {
        if (!BlowfishDecryptInPlace(*key_, data->data(), u32(data->size()))) return false;
    }
    if (!compressed_) return true;
    std::vector<u8> text;
    if (!Inflate(*data, &text)) return false;
    data->swap(text);
    return true;
}

bool CProperties::LoadEncoded() {
    std::vector<u8> data;
    if (!ReadWholeFile(fileName_, &data)) return false;
    if (data.size() > UINT32_MAX || !DecodeRecords(&data)) return false;
    ParseRecords(data.data(), data.size());
    return true;
}

// CR and LF vanish wherever they stand; a NUL closes a record. A record without a TAB is kept
// and runs on into the next one; bytes after the last NUL belong to no record.
void CProperties::ParseRecords(const u8* data, size_t size) {
    std::string record;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r' || c == '\n') continue;
        if (c != '\0') {
            record += c;
            continue;
        }
        const size_t tab = record.find('\t');
        if (tab == std::string::npos) continue;
        Set(record.substr(0, tab), record.substr(tab + 1));
        record.clear();
    }
}

bool CProperties::LoadPlain() {
    std::vector<u8> data;
    if (!ReadWholeFile(fileName_, &data)) return false;
    std::string line;
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = static_cast<char>(data[i]);
        // CR LF reads as LF; a CR elsewhere is an ordinary byte.
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        ParsePlainLine(line);
        line.clear();
    }
    // An editor may leave the last line without a line end; it is still a setting.
    if (!line.empty()) ParsePlainLine(line);
    return true;
}

void CProperties::ParsePlainLine(const std::string& line) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return;
    Set(line.substr(0, tab), line.substr(tab + 1));
}

std::string CProperties::BytesToHexText(const u8* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::vector<u8> CProperties::HexTextToBytes(const std::string& text) {
    std::vector<u8> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        u32 value = 0;
        (void)ScanHex(std::string_view(text).substr(i, 2), value);
        bytes.push_back(u8(value));
    }
    return bytes;
}

}  // namespace vosk
