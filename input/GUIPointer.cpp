/*
 * One process-wide slot for the pointer implementation. It is null until SetGUIPointer stores a
 * pointer.
 */
#include "input/GUIPointer.h"

namespace vosk {

namespace {
GUIPointer* g_Pointer = nullptr;
}

void SetGUIPointer(GUIPointer* pointer) {
    g_Pointer = pointer;
}

GUIPointer* GetGUIPointer() {
    return g_Pointer;
}

}  // namespace vosk
