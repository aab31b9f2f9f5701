#pragma once

#include <sys/types.h>

#include "common/registry/registry.h"
#include "services/conversion/service/account.h"

// A user's settings store, open while the holder lives; its root is the user's own keys. Only
// the service's own user's store can be opened.
class ProfileHolder {
public:
    // Throws Common::SystemError (source "ProfileHolder", line 27) for another user's token.
    explicit ProfileHolder(uid_t token);
    ~ProfileHolder() = default;
    ProfileHolder(const ProfileHolder&) = delete;
    ProfileHolder& operator=(const ProfileHolder&) = delete;

    HKEY HiveRoot() const noexcept { return HKEY_CURRENT_USER; }
    const Account& UserAccount() const noexcept { return account_; }

private:
    Account account_;
};
