/*
 * One file-local pointer holds the installed settings object; installing another replaces it
 * without deleting it.
 */
#include "shell/ParametersAccess.h"

namespace vosk {

namespace {
SystemParameters* g_Parameters = nullptr;
}

SystemParameters* GetParameters() {
    return g_Parameters;
}

void SetParameters(SystemParameters* parameters) {
    g_Parameters = parameters;
}

}  // namespace vosk
