#pragma once
// The sub-commands of the message on screen, in the order the text drawer found them. The
// script engine keeps one list per message: it adds what the drawer cuts out of the text, runs
// the list every frame until every command has finished, runs it with force when the message is
// left early, and then starts a fresh list.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "ui/MsgSubCmd.h"

namespace vosk {

class MsgSubCmdHost;

class MsgSubCmdManager {
  public:
    // `host` owns the character layers (null: none, every command finishes without acting);
    // `ticks` is the clock the delays count on (null: the engine's effect counter). Neither
    // is owned.
    explicit MsgSubCmdManager(MsgSubCmdHost* host, const std::atomic<u32>* ticks = nullptr);
    // Runs every command with force first, so that every change lands.
    virtual ~MsgSubCmdManager();
    MsgSubCmdManager(const MsgSubCmdManager&) = delete;
    MsgSubCmdManager& operator=(const MsgSubCmdManager&) = delete;

    // A text that does not parse still takes a place in the list, finished and doing nothing.
    void Add(const std::string& text);
    // One step of every command in order; true when all have finished.
    bool ExecuteAll(bool force);

    // Whether a command was ever added.
    bool HasCommands() const { return hasCommands_; }
    // Whether some command changed a character layer (the engine records the layers again).
    bool HasActed() const;
    const std::vector<std::unique_ptr<MsgSubCmd>>& Commands() const { return commands_; }

  private:
    MsgSubCmdHost* host_;
    const std::atomic<u32>& ticks_;
    bool hasCommands_ = false;
    std::vector<std::unique_ptr<MsgSubCmd>> commands_;
};

}  // namespace vosk
