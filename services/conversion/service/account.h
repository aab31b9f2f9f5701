#pragma once

#include <sys/types.h>

#include <string>

// The account of a token's user: its name from the password database, the host's name as its
// domain, and its home folder. There are no roaming profiles here: the profile path is empty.
class Account {
public:
    // Throws Common::SystemError (source "Account") when the uid has no account.
    explicit Account(uid_t token);

    const std::u16string& UserName() const noexcept { return userName_; }
    const std::u16string& DomainName() const noexcept { return domainName_; }
    const std::u16string& ProfilePath() const noexcept { return profilePath_; }
    const std::string& Home() const noexcept { return home_; }
    uid_t Token() const noexcept { return token_; }

private:
    std::u16string userName_;
    std::u16string domainName_;
    std::u16string profilePath_;
    std::string home_;
    uid_t token_;
};
