#pragma once
// A rectangular hit area: left and top inclusive, right and bottom exclusive.
#include "ui/CRegion.h"

namespace vosk {

class CRect : public CRegion {
  public:
    CRect() = default;
    // From a corner and a size.
    static CRect FromSize(i32 left, i32 top, i32 width, i32 height) {
        return CRect(left, top, left + width, top + height);
    }
    // From the four edges as they stand.
    CRect(i32 left, i32 top, i32 right, i32 bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom) {}

    bool Contains(i32 x, i32 y) const override {
        return left_ <= x && x < right_ && top_ <= y && y < bottom_;
    }
    i32 GetLeft() const override { return left_; }
    i32 GetTop() const override { return top_; }
    i32 GetRight() const override { return right_; }
    i32 GetBottom() const override { return bottom_; }
    i32 GetWidth() const override { return right_ - left_; }
    i32 GetHeight() const override { return bottom_ - top_; }
    std::unique_ptr<CRegion> Clone() const override {
        return std::make_unique<CRect>(FromSize(GetLeft(), GetTop(), GetWidth(), GetHeight()));
    }

  private:
    i32 left_ = 0;
    i32 top_ = 0;
    i32 right_ = 0;
    i32 bottom_ = 0;
};

}  // namespace vosk
