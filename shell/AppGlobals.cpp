/*
 * Holds the one process-wide AppGlobals object, built on first call.
 */
#include "shell/AppGlobals.h"

namespace vosk {

AppGlobals& App() {
    static AppGlobals app;
    return app;
}

}  // namespace vosk
