#pragma once
// What an animator needs of its surroundings, handed in by the stage's owner: the compositor its
// part records are listed in, the random numbers of the eye pauses, the default blink table and
// the character layers that animated parts are drawn into. Each pointer may be null: without a
// compositor the records only keep their fields, without random numbers every pause is the
// shortest, without hosts the parts of character layers are not drawn.
#include "core/Types.h"

namespace vosk {

class CLayerManager;
class CrtRandom;
class CharacterPartHosts;

struct AnimaterServices {
    CLayerManager* layers = nullptr;
    CrtRandom* random = nullptr;
    CharacterPartHosts* partHosts = nullptr;
    // The blink table new eye animators take (the script's "EYE_SEQ_DEFAULT", 0 to 5); any other
    // value leaves table 2.
    i32 defaultBlinkTable = -1;

    i32 Random() const;
};

}  // namespace vosk
