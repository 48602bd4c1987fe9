#include "ui/StartScriptName.h"

namespace vosk {

std::string gStartScriptName;

}  // namespace vosk
