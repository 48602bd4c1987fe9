/*
 * Keeps each variable's earlier value before changing it and puts the values back in reverse order
 * when destroyed. A variable changed twice therefore ends at the value it had before the first
 * change.
 */
#pragma once
// Sets (or unsets) environment variables for one test and puts the old values back.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vosk::test {

class ScopedEnv {
  public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::string& value) { Change(name, value); }
    void Unset(const std::string& name) { Change(name, std::nullopt); }

  private:
    void Change(const std::string& name, std::optional<std::string> value) {
        const char* old = std::getenv(name.c_str());
        // nullopt marks a variable that was absent, and restoring it unsets it.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Apply(name, value);
    }
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            // The last argument 1 makes setenv overwrite an existing value.
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vosk::test
