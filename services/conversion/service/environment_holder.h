#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The environment a program started for a user gets: HOME, USER, LOGNAME and SHELL of the
// account, PATH, and the user's runtime folder, bus, display and language as the service has
// them; nothing else of the service's own.
class EnvironmentHolder {
public:
    // Throws Common::SystemError (source "EnvironmentHolder", line 19) when the uid has no
    // account.
    explicit EnvironmentHolder(uid_t token);

    // NAME=VALUE entries and the null that ends them, for posix_spawn.
    char** Block() noexcept { return pointers_.data(); }
    const std::vector<std::string>& Entries() const noexcept { return entries_; }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};
