/*
 * Builds the environment block in two steps: first the NAME=VALUE strings from the account's entry
 * and the service's own variables, then an array of pointers into those strings. The pointers hold
 * only as long as the holder lives and its strings stay unchanged.
 */
#include "services/conversion/service/environment_holder.h"

#include <errno.h>
#include <pwd.h>

#include <cstdlib>

#include "common/errors/system_error.h"

EnvironmentHolder::EnvironmentHolder(uid_t token) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(token, &entry, buffer.data(), buffer.size(), &found);
    // getpwuid_r reports a missing account as success with a null result, so ENOENT stands in for
    // the absent error code.
    if (error != 0 || found == nullptr)
        throw Common::SystemError(u"EnvironmentHolder", 19, error != 0 ? error : ENOENT);
    entries_ = {std::string("HOME=") + entry.pw_dir, std::string("USER=") + entry.pw_name,
                std::string("LOGNAME=") + entry.pw_name,
                std::string("SHELL=") + (entry.pw_shell != nullptr ? entry.pw_shell : "/bin/sh")};
    const char* path = std::getenv("PATH");
    entries_.push_back(std::string("PATH=") +
                       (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"));
    // What ties a program to the user's session, as the service has it.
    for (const char* name :
         {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
          "LANG", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        if (const char* value = std::getenv(name))
            entries_.push_back(std::string(name) + "=" + value);
    }
    // Taken only once the list is complete: a later push_back could move the strings and leave
    // these pointers dangling.
    for (std::string& e : entries_)
        pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
}
