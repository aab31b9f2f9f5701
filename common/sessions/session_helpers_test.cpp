/*
 * Covers session lookup on a machine without a login manager, the rule about who may hold whose
 * token, and the event names. The token test replaces the process-wide lookup with a fixed table,
 * so it needs no real sessions, and puts the real one back at its end.
 */
#include "common/sessions/session_helpers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/errors/system_error.h"

namespace {

TEST(SessionHelpers, WithoutTheLoginManagerThereIsNoConsoleSession) {
    // With a login manager running, the answers would depend on who is logged in.
    if (::access("/run/systemd/seats/seat0", F_OK) == 0 ||
        ::access("/run/systemd/sessions", F_OK) == 0 &&
            !std::filesystem::is_empty("/run/systemd/sessions"))
        GTEST_SKIP() << "the login manager runs here";
    EXPECT_EQ(SessionHelpers::GetActiveConsoleSessionId(), SessionHelpers::kNoSession);
    EXPECT_EQ(SessionHelpers::GetProcessSessionId(), 0u);
    // kNoSession has no user, so Query throws for it.
    EXPECT_THROW(UserToken::ForActiveConsoleUser(), Common::SystemError);
}

TEST(UserToken, OnlyRootMayActForAnotherUser) {
    const uid_t self = ::geteuid();
    SessionHelpers::SetSessionUserLookupForTesting(
        [self](uint32_t session) -> std::optional<uid_t> {
            // Session 1 is the caller's own, session 2 belongs to a different uid, and any other
            // number is unknown.
            if (session == 1)
                return self;
            if (session == 2)
                return self + 1000;
            return std::nullopt;
        });
    EXPECT_EQ(UserToken::Query(1), self);
    try {
        UserToken::Query(3);
        ADD_FAILURE() << "an unknown session gave a token";
    } catch (const Common::SystemError& error) {
        // ENXIO is 6 on Linux, and EPERM, looked for in the child below, is 1.
        EXPECT_NE(error.Message().find(u"code = 6. "), std::u16string::npos);
    }
    if (self == 0) {
        EXPECT_EQ(UserToken::Query(2), self + 1000);
        // A process of another user may not.
        const pid_t child = ::fork();
        // setuid gives up root for good, so it is done in a child. The exit code carries the
        // result: 0 for EPERM, 1 when nothing was thrown, 2 for another error, 10 when setuid
        // failed. _exit keeps the child from running the test program's exit handlers.
        if (child == 0) {
            if (::setuid(65534) != 0)
                ::_exit(10);
            try {
                UserToken::Query(2);
            } catch (const Common::SystemError& error) {
                ::_exit(error.Message().find(u"code = 1. ") != std::u16string::npos ? 0 : 2);
            }
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_THROW(UserToken::Query(2), Common::SystemError);
    }

    UserToken token(1);
    UserToken copy;
    copy = token;
    EXPECT_EQ(copy.Release(), self);
    EXPECT_TRUE(copy.IsNull());
    EXPECT_FALSE(token.IsNull());  // The copies are independent.
    // The lookup outlives the test unless it is cleared here.
    SessionHelpers::SetSessionUserLookupForTesting(nullptr);
}

TEST(SecurityHelper, EventNames) {
    const std::u16string id = u"{2421386B-49B5-4725-AD65-6AC709F9E9AB}";
    EXPECT_EQ(SecurityHelper::SuccessEventName(id), u"Global\\success_" + id);
    EXPECT_EQ(SecurityHelper::GlobalEventName(u"success", id),
              SecurityHelper::SuccessEventName(id));
    EXPECT_EQ(SecurityHelper::FailEventName(id), u"Global\\fail_" + id);
    EXPECT_EQ(SecurityHelper::HelperProcessEventName(), u"Global\\HelperProcess");
}

}  // namespace
