#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Sessions are the login manager's: a session whose id is a decimal number is that session here.
namespace SessionHelpers {

inline constexpr uint32_t kNoSession = 0xFFFFFFFF;

// The session on the console (the active session of seat0); kNoSession without one.
uint32_t GetActiveConsoleSessionId();
// The session of this process; 0 when it is in none (or in one without a number).
uint32_t GetProcessSessionId();

// The uid of a session's user; nothing when the login manager knows no such session. Tests may
// set another lookup (null puts the login manager back).
std::optional<uid_t> SessionUser(uint32_t sessionId);
void SetSessionUserLookupForTesting(std::function<std::optional<uid_t>(uint32_t)> lookup);

}  // namespace SessionHelpers

// The user of a session, as a token that the process may act for: the user's uid.
class UserToken {
public:
    using Handle = std::optional<uid_t>;

    UserToken() = default;
    // Holds Query of the session.
    explicit UserToken(uint32_t sessionId);
    UserToken(const UserToken& other) = default;
    UserToken& operator=(const UserToken& other) = default;

    // The uid of the session's user. Throws Common::SystemError: ENXIO for an unknown session,
    // EPERM when the user is another than the caller's and the caller is not root (only the
    // system account may act for another user).
    static Handle Query(uint32_t sessionId);
    static UserToken ForActiveConsoleUser();

    Handle Release() noexcept;
    bool IsNull() const noexcept { return !handle_.has_value(); }
    const Handle& Get() const noexcept { return handle_; }

private:
    Handle handle_;
};

// The names of the events through which the suite's processes signal each other.
namespace SecurityHelper {

std::u16string SuccessEventName(const std::u16string& id);
std::u16string FailEventName(const std::u16string& id);
std::u16string GlobalEventName(const std::u16string& prefix, const std::u16string& id);
std::u16string HelperProcessEventName();

}  // namespace SecurityHelper
