/*
 * Keeps an ordered list of sub-commands that all share the manager's host and tick clock. Add
 * appends one, each ExecuteAll steps every command once, and destruction forces one last step of
 * every command.
 */
#include "ui/MsgSubCmdManager.h"

#include "stage/EngineTicks.h"

namespace vosk {

MsgSubCmdManager::MsgSubCmdManager(MsgSubCmdHost* host, const std::atomic<u32>* ticks)
    : host_(host), ticks_(ticks ? *ticks : GetEngineTicks().effectTicks) {}

MsgSubCmdManager::~MsgSubCmdManager() {
    ExecuteAll(true);
}

void MsgSubCmdManager::Add(const std::string& text) {
    hasCommands_ = true;
    commands_.push_back(std::make_unique<MsgSubCmd>(host_, ticks_, text));
}

bool MsgSubCmdManager::ExecuteAll(bool force) {
    bool allFinished = true;
    for (const auto& command : commands_) {
        // There is no early exit, so every command gets its step even after one reports
        // unfinished. An empty list returns true.
        if (!command->Execute(force)) allFinished = false;
    }
    return allFinished;
}

bool MsgSubCmdManager::HasActed() const {
    for (const auto& command : commands_) {
        if (command->HasActed()) return true;
    }
    return false;
}

}  // namespace vosk
