#include "stage/effects/SteepLines.h"

#include <algorithm>

namespace vosk {

void SteepLines::Clear() {
    for (auto* values : {&order_, &x_, &error_, &left_, &twiceAcross_, &twiceDown_})
        values->clear();
    colour_.clear();
}

void SteepLines::Add(i32 order, const State& state) {
    const auto at = std::upper_bound(order_.begin(), order_.end(), order) - order_.begin();
    const auto insert = [at](auto& values, auto value) {
        values.insert(values.begin() + at, value);
    };
    insert(order_, order);
    insert(x_, state.x);
    insert(error_, state.error);
    insert(left_, state.pixelsLeft);
    insert(twiceAcross_, state.twiceAcross);
    insert(twiceDown_, state.twiceDown);
    insert(colour_, state.colour);
}

u64 SteepLines::DrawRow(u32* row, i32 width, i32 shift) {
    const size_t count = x_.size();
    u64 touched = 0;
    for (size_t k = 0; k < count; ++k) {
        const i32 x = x_[k];
        if (static_cast<u32>(x) >= static_cast<u32>(width)) continue;
        row[x] = colour_[k];
        touched |= u64{1} << (x >> shift);
    }
    // Branchless: which way the error term tips is data the predictor cannot learn.
    bool anyFinished = false;
    for (size_t k = 0; k < count; ++k) {
        const i32 error = error_[k] + twiceAcross_[k];
        const i32 across = -static_cast<i32>(error >= 0);
        error_[k] = error - (twiceDown_[k] & across);
        x_[k] -= across;
        anyFinished |= --left_[k] == 0;
    }
    if (anyFinished) DropFinished();
    return touched;
}

void SteepLines::DropFinished() {
    size_t kept = 0;
    for (size_t k = 0; k < x_.size(); ++k) {
        if (left_[k] <= 0) continue;
        order_[kept] = order_[k];
        x_[kept] = x_[k];
        error_[kept] = error_[k];
        left_[kept] = left_[k];
        twiceAcross_[kept] = twiceAcross_[k];
        twiceDown_[kept] = twiceDown_[k];
        colour_[kept] = colour_[k];
        ++kept;
    }
    for (auto* values : {&order_, &x_, &error_, &left_, &twiceAcross_, &twiceDown_})
        values->resize(kept);
    colour_.resize(kept);
}

}  // namespace vosk
