#pragma once
// A hit area of a widget, in the coordinates of the layer the widget draws into.
#include <memory>

#include "core/Types.h"

namespace vosk {

class CRegion {
  public:
    virtual ~CRegion() = default;

    virtual bool Contains(i32 x, i32 y) const = 0;
    virtual i32 GetLeft() const = 0;
    virtual i32 GetTop() const = 0;
    // Exclusive.
    virtual i32 GetRight() const = 0;
    virtual i32 GetBottom() const = 0;
    virtual i32 GetWidth() const = 0;
    virtual i32 GetHeight() const = 0;
    // A copy that the caller owns.
    virtual std::unique_ptr<CRegion> Clone() const = 0;
};

}  // namespace vosk
