#pragma once
// One running copy per user: the first copy holds an exclusive lock on a lock file in the
// runtime folder ($XDG_RUNTIME_DIR, else /tmp with the user id in the name) and listens on a
// UNIX socket beside it. A second copy finds the lock held, asks the first copy through the
// socket to bring its window forward, and ends. The lock goes with the process, so a copy that
// crashed leaves nothing that blocks the next start.
#include <string>

namespace vosk {

class SingleInstance {
  public:
    enum class Result {
        kFirst,        // this is the only copy; the lock is held until Release
        kOtherRaised,  // another copy runs and was asked to come forward
        kOtherSilent,  // another copy holds the lock but could not be reached
        kDenied,       // the lock file cannot be opened (no rights)
    };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Mode {
        kAnswerRaiseRequests,  // a socket beside the lock answers second copies
        kLockOnly,             // the lock alone; a busy lock is kOtherSilent
    };

    // `name` names the lock file and the socket (letters, digits, "-", "_" and "."); `folder`
    // empty means RuntimeFolder().
    Result Acquire(const std::string& name, const std::string& folder = {},
                   Mode mode = Mode::kAnswerRaiseRequests);
    // Answers every waiting request of a second copy; true when at least one asked to raise the
    // window since the last poll. Never blocks.
    bool PollRaiseRequests();
    void Release();
    bool IsHeld() const { return lockFd_ >= 0; }
    const std::string& LockPath() const { return lockPath_; }
    const std::string& SocketPath() const { return socketPath_; }

    // $XDG_RUNTIME_DIR when it names a folder, else /tmp; ends without "/".
    static std::string RuntimeFolder();
    // Whether another process holds the named lock right now (the lock is taken and given back
    // at once when nobody does).
    static bool IsHeldElsewhere(const std::string& name, const std::string& folder = {});

  private:
    static std::string PathFor(const std::string& folder, const std::string& name,
                               const char* extension);

    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string lockPath_;
    std::string socketPath_;
};

}  // namespace vosk
