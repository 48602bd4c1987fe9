#pragma once
// Whole files written and read as one zlib stream behind a 4-byte zero word. They serve the
// files the engine itself writes: read flags, name sets and saved games.
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FileHandle.h"
#include "core/MemBlock.h"

namespace vosk {

class zwrapper {
  public:
    zwrapper();
    virtual ~zwrapper() = default;
    zwrapper(const zwrapper&) = delete;
    zwrapper& operator=(const zwrapper&) = delete;

  protected:
    z_stream stream_;
    std::unique_ptr<MemBlock> buffer_;
    bool streamReady_ = false;
};

class ZDeflator : public zwrapper {
  public:
    explicit ZDeflator(u32 bufferSize = 1024);
    ~ZDeflator() override;

    void Init(u32 bufferSize);
    // Creates or truncates the file and writes the header word.
    [[nodiscard]] bool Open(const char* name);
    [[nodiscard]] bool Write(const void* data, u32 length);
    [[nodiscard]] bool Flush(bool finish);
    // Finishes the stream (when anything was written) and closes the file.
    [[nodiscard]] bool Close();
    [[nodiscard]] bool WriteRaw(const void* data, u32 length);

  private:
    bool AbortAndClose();
    // Gives zlib's state back; every way out of a stream ends here, opened or not.
    void EndStream();

    FWriter file_;
    bool wroteSomething_ = false;
};

class ZInflator : public zwrapper {
  public:
    explicit ZInflator(u32 bufferSize = 1024);
    ~ZInflator() override;

    void Init(u32 bufferSize);
    [[nodiscard]] bool Open(const std::string& name);
    // Bytes produced, at least one unless the stream has ended; 0 at the end or on error. The
    // bytes inflated before damage come out first; the call after them gives 0.
    int Read(void* destination, u32 count);
    // Characters up to a NUL or line feed (not stored); returns the count including the
    // terminator, or -1 at the end or on error (a last unterminated line is left in `line`).
    // Every whole line inflated before damage is handed out.
    int ReadLine(std::string& line);
    // False when the stream was damaged or the file ended before the stream did.
    [[nodiscard]] bool Close();
    // Why the file is not a whole stream: its header word, a damaged stream or one the file's
    // end cut short. Empty while nothing of that was met, and for a file that does not open.
    const std::string& Damage() const { return damage_; }
    // Whether the damage lay inside the compressed data, so that the bytes handed out before it
    // may be damaged too.
    bool OutputMayBeDamaged() const { return outputMayBeDamaged_; }
    i32 ReadRaw(void* destination, u32 count);

  private:
    // Inflates into `count` bytes at `destination` until something comes out or the stream
    // ends; -1 on damage.
    int Inflate(void* destination, u32 count);
    [[nodiscard]] bool Refill();
    int Fail(std::string damage);
    // Fail on inflate's `result`, giving the `produced` bytes of the call that met the damage
    // (-1 when none).
    int FailAfter(int result, u32 produced);
    std::string DescribeInflateFailure(int result) const;
    void EndStream();
    [[nodiscard]] bool FillLineBlock();
    u32 TakeFromLineBlock(void* destination, u32 count);

    FReader file_;
    bool ended_ = false;
    bool failed_ = false;
    std::string damage_;
    bool outputMayBeDamaged_ = false;
    // Inflated text ReadLine has not handed out yet.
    std::vector<char> lineBlock_;
    size_t lineAt_ = 0;
    size_t lineEnd_ = 0;
};

}  // namespace vosk
