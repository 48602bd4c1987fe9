#pragma once
// Numbers below a bound from the C runtime's generator: the demo's pictures and sounds come out
// the same on every build.
#include "core/CrtRandom.h"

namespace vosk::demo {

class Lcg {
  public:
    explicit Lcg(u32 seed) : random_(seed) {}
    i32 Next(i32 bound) { return random_.Next() % bound; }
    // -1 .. 1.
    double NextSigned() { return random_.Next() / 16384.0 - 1.0; }

  private:
    CrtRandom random_;
};

}  // namespace vosk::demo
