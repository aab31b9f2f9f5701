/*
 * Asks systemd's login library which session is active or owns this process, and which user a
 * session belongs to. Session names pass through Number, since the rest of the code handles
 * sessions as 32-bit numbers. UserToken builds on this: it looks up the session's uid and holds it
 * if the caller is that user or root. Event names are plain concatenations.
 */
#include "common/sessions/session_helpers.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "common/errors/system_error.h"
#include "common/system/system_libraries.h"

namespace SessionHelpers {
namespace {

std::mutex lookupMutex;
std::function<std::optional<uid_t>(uint32_t)> lookupForTesting;

// A session id of decimal digits that fits 32 bits below kNoSession.
std::optional<uint32_t> Number(const char* session) {
    if (session == nullptr || *session == '\0')
        return std::nullopt;
    uint64_t value = 0;
    for (const char* c = session; *c != '\0'; ++c) {
        // Checking the value before it is multiplied keeps the 64-bit sum from overflowing on long
        // input. A name such as "c2" fails at its first letter.
        if (*c < '0' || *c > '9' || value > kNoSession)
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
    }
    // 4294967294 is the largest id accepted; 4294967295 is kNoSession itself.
    if (value >= kNoSession)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t GetActiveConsoleSessionId() {
    SystemdDll systemd;
    if (!systemd.Hassd_seat_get_active())
        return kNoSession;
    char* session = nullptr;
    if (systemd.sd_seat_get_active("seat0", &session, nullptr) < 0)
        return kNoSession;
    // The library allocates the string and the caller frees it, so the number is taken out first.
    const std::optional<uint32_t> number = Number(session);
    ::free(session);
    return number.value_or(kNoSession);
}

uint32_t GetProcessSessionId() {
    SystemdDll systemd;
    if (!systemd.Hassd_pid_get_session())
        return 0;
    char* session = nullptr;
    // A pid of 0 means the calling process.
    if (systemd.sd_pid_get_session(0, &session) < 0)
        return 0;
    const std::optional<uint32_t> number = Number(session);
    ::free(session);
    return number.value_or(0);
}

std::optional<uid_t> SessionUser(uint32_t sessionId) {
    {
        // The test lookup runs with the mutex held, so it must not call
        // SetSessionUserLookupForTesting. It is asked before the kNoSession check and so sees that
        // value too.
        std::lock_guard<std::mutex> lock(lookupMutex);
        if (lookupForTesting)
            return lookupForTesting(sessionId);
    }
    SystemdDll systemd;
    if (sessionId == kNoSession || !systemd.Hassd_session_get_uid())
        return std::nullopt;
    uid_t uid = 0;
    if (systemd.sd_session_get_uid(std::to_string(sessionId).c_str(), &uid) < 0)
        return std::nullopt;
    return uid;
}

void SetSessionUserLookupForTesting(std::function<std::optional<uid_t>(uint32_t)> lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex);
    lookupForTesting = std::move(lookup);
}

}  // namespace SessionHelpers

UserToken::UserToken(uint32_t sessionId) : handle_(Query(sessionId)) {}

UserToken::Handle UserToken::Query(uint32_t sessionId) {
    const std::optional<uid_t> uid = SessionHelpers::SessionUser(sessionId);
    if (!uid)
        throw Common::SystemError(VORLA_WIDE_FILE, __LINE__, ENXIO);
    // The effective uid decides, so a set-uid process counts as the user it runs as.
    if (*uid != ::geteuid() && ::geteuid() != 0)
        throw Common::SystemError(VORLA_WIDE_FILE, __LINE__, EPERM);
    return uid;
}

UserToken UserToken::ForActiveConsoleUser() {
    return UserToken(SessionHelpers::GetActiveConsoleSessionId());
}

UserToken::Handle UserToken::Release() noexcept {
    Handle handle = handle_;
    // Copying leaves the optional filled, so it is emptied by hand to make IsNull true.
    handle_.reset();
    return handle;
}

namespace SecurityHelper {

std::u16string SuccessEventName(const std::u16string& id) {
    return u"Global\\success_" + id;
}

std::u16string FailEventName(const std::u16string& id) {
    return u"Global\\fail_" + id;
}

std::u16string GlobalEventName(const std::u16string& prefix, const std::u16string& id) {
    return u"Global\\" + prefix + u"_" + id;
}

std::u16string HelperProcessEventName() {
    return u"Global\\HelperProcess";
}

}  // namespace SecurityHelper
