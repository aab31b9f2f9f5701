#pragma once

#include <sys/types.h>

// Acting as a token's user for a scope. The service is its own user's: it acts for no one else,
// so another user's token is refused.
class ImpersonationHolder {
public:
    // Throws Common::SystemError EPERM (source "ImpersonationHolder", line 19) for another
    // user's token.
    explicit ImpersonationHolder(uid_t token);
    ~ImpersonationHolder() = default;
    ImpersonationHolder(const ImpersonationHolder&) = delete;
    ImpersonationHolder& operator=(const ImpersonationHolder&) = delete;
};
