#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vosk {

namespace {

constexpr char kRaiseRequest[] = "raise\n";

bool IsFolder(const char* path) {
    struct stat st {};
    return path && *path == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path)) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Sends the request to the copy that listens on the socket; false when nobody answers the
// connection. The first copy may still be setting its socket up, so a refused connection is
// tried again for a moment.
bool AskToRaise(const std::string& socketPath) {
    sockaddr_un address;
    if (!FillAddress(socketPath, &address)) return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            // The connection itself is the request: the first copy may take it and hang up
            // before the words arrive, which changes nothing.
            send(fd, kRaiseRequest, sizeof(kRaiseRequest) - 1, MSG_NOSIGNAL);
            close(fd);
            return true;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

SingleInstance::~SingleInstance() {
    Release();
}

std::string SingleInstance::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(runtime)) {
        std::string folder = runtime;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    return "/tmp";
}

std::string SingleInstance::PathFor(const std::string& folder, const std::string& name,
                                    const char* extension) {
    const std::string base = folder.empty() ? RuntimeFolder() : folder;
    std::string path = base + "/" + name;
    // /tmp is shared by every user: keep each user's copy apart.
    if (base == "/tmp") path += "-" + std::to_string(getuid());
    return path + extension;
}

SingleInstance::Result SingleInstance::Acquire(const std::string& name, const std::string& folder,
                                               Mode mode) {
    Release();
    lockPath_ = PathFor(folder, name, ".lock");
    socketPath_ = mode == Mode::kLockOnly ? std::string() : PathFor(folder, name, ".sock");
    const int fd = OpenLockFile(lockPath_);
    if (fd < 0) return Result::kDenied;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        if (!busy) return Result::kDenied;
        if (mode == Mode::kLockOnly) return Result::kOtherSilent;
        return AskToRaise(socketPath_) ? Result::kOtherRaised : Result::kOtherSilent;
    }
    lockFd_ = fd;
    if (mode == Mode::kLockOnly) return Result::kFirst;
    // Holding the lock, any socket file left behind is stale.
    unlink(socketPath_.c_str());
    sockaddr_un address;
    const int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd >= 0 && FillAddress(socketPath_, &address) &&
        bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(listenFd, 4) == 0) {
        listenFd_ = listenFd;
    } else if (listenFd >= 0) {
        // Without a socket the copy still runs alone; a second copy then reports it cannot
        // reach this one.
        close(listenFd);
    }
    return Result::kFirst;
}

bool SingleInstance::PollRaiseRequests() {
    if (listenFd_ < 0) return false;
    bool raise = false;
    for (;;) {
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        char buffer[16] = {};
        // The request is sent before the client closes; a client that sent nothing still asked.
        const ssize_t n = recv(client, buffer, sizeof(buffer) - 1, 0);
        (void)n;
        close(client);
        raise = true;
    }
    return raise;
}

void SingleInstance::Release() {
    if (listenFd_ >= 0) {
        close(listenFd_);
        listenFd_ = -1;
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) {
        close(lockFd_);
        lockFd_ = -1;
    }
}

bool SingleInstance::IsHeldElsewhere(const std::string& name, const std::string& folder) {
    const int fd = OpenLockFile(PathFor(folder, name, ".lock"));
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

}  // namespace vosk
