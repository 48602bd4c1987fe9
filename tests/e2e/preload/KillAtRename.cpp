// Preloaded into the program by the tests that kill it in the middle of a write: the rename that
// would put a file named $VOSK_KILL_AT_RENAME_TO in place ends the process instead, as a power
// cut or a kill at that moment would, before the file system has changed.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

using RenameFunction = int (*)(const char*, const char*);

bool EndsWithName(const char* path, const char* name) {
    const size_t pathLength = std::strlen(path);
    const size_t nameLength = std::strlen(name);
    if (nameLength == 0 || pathLength < nameLength) return false;
    const char* tail = path + pathLength - nameLength;
    return std::strcmp(tail, name) == 0 && (tail == path || tail[-1] == '/');
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    const char* name = std::getenv("VOSK_KILL_AT_RENAME_TO");
    if (name && to && EndsWithName(to, name)) std::raise(SIGKILL);
    return real(from, to);
}
