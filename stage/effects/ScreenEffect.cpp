#include "stage/effects/ScreenEffect.h"

namespace vosk {

std::unique_ptr<ScreenEffect> MakeScreenEffect(const std::string& /*name*/,
                                               const std::string& /*param*/, i32 /*i1*/,
                                               i32 /*i2*/, i32 /*i3*/) {
    // No effect class exists yet: every request name makes nothing.
    return nullptr;
}

}  // namespace vosk
