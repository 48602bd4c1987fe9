#pragma once
// The open entry of a FileReader as the bytes of a movie: the decoder reads and seeks the
// archive entry itself (through the reader's byte tables), so nothing is copied out first.
#include "core/FileReader.h"
#include "platform/MovieDecoder.h"

namespace vosk {

class ReaderMovieInput : public MovieInput {
  public:
    // The reader's entry must be open and stay open while the input is used.
    explicit ReaderMovieInput(FileReader& reader) : reader_(reader), size_(reader.GetSize()) {}

    i64 Read(u8* buffer, i64 count) override;
    [[nodiscard]] bool Seek(i64 position) override;
    i64 Size() const override { return size_; }

  private:
    FileReader& reader_;
    const i64 size_;
    i64 position_ = 0;
};

}  // namespace vosk
