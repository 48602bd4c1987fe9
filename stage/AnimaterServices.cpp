/*
 * Random draws for animators, answering 0 without a generator.
 */
#include "stage/AnimaterServices.h"

#include "core/CrtRandom.h"

namespace vosk {

i32 AnimaterServices::Random() const {
    return random ? random->Next() : 0;
}

}  // namespace vosk
