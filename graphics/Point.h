#pragma once
#include "core/Types.h"

namespace vosk {

// A pixel position.
struct Point {
    i32 x = 0;
    i32 y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace vosk
