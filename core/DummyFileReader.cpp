/*
 * OpenEntry closes the reader, ignoring the result, then reopens it by name.
 */
#include "core/DummyFileReader.h"

namespace vosk {

bool DummyFileReader::OpenEntry(const char* name) {
    (void)Close();
    return Open(name);
}

}  // namespace vosk
