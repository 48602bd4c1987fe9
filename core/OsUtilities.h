#pragma once
// Small services of the operating system that the rest of the program needs once or twice.
#include <string>

namespace vosk {

// Creates (or truncates) the file and writes the 4 bytes "test": 0 when the write and the close
// succeeded, else -1. The file is left behind for the caller to delete.
int TestFileWritable(const char* path);

// b when a equals b, else b + (a - b) * t, toward zero.
int LerpInt(int a, int b, double t);
// a when a equals b, else a + (b - a) * t.
double LerpDouble(double a, double b, double t);

}  // namespace vosk
