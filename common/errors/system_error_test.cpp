/*
 * Checks the finished text of a SystemError for a table of lines and codes, then the constructor
 * that takes its code from errno, and last that the type is thrown and caught apart from
 * std::exception. The texts are compared whole, so the fixed wording counts as well as the
 * numbers.
 */
#include "common/errors/system_error.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

namespace {

TEST(SystemError, TextForKnownAndUnknownCodes) {
    struct Case {
        int32_t line;
        uint32_t code;
        std::u16string text;
    };
    // 5000 fits an int but has no C library text, while 0x80000000 and 0xFFFFFFFF lie above
    // INT32_MAX and are turned away before the library is asked.
    const Case cases[] = {
        {12, 0, u"Win32 error in file a/b.cpp in line 12 code = 0. Message: Success."},
        {7, ENOENT,
         u"Win32 error in file a/b.cpp in line 7 code = 2. Message: No such file or directory."},
        {1, 5000, u"Win32 error in file a/b.cpp in line 1 code = 5000. Message: Unknown error."},
        {-3, EACCES,
         u"Win32 error in file a/b.cpp in line -3 code = 13. Message: Permission denied."},
        {0, 0x80000000u,
         u"Win32 error in file a/b.cpp in line 0 code = 2147483648. Message: Unknown error."},
        {0, 0xFFFFFFFFu,
         u"Win32 error in file a/b.cpp in line 0 code = 4294967295. Message: Unknown error."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::SystemError(u"a/b.cpp", c.line, c.code).Message(), c.text);
}

TEST(SystemError, ReadsErrnoAndStandsOutsideTheStandardExceptions) {
    // Set right before the construction, since another call in between could change errno.
    errno = EEXIST;
    const Common::SystemError error(VORLA_WIDE_FILE, 99);
    EXPECT_NE(error.Message().find(u"system_error_test.cpp in line 99 code = 17. Message: File "
                                   u"exists."),
              std::u16string::npos);
    static_assert(!std::is_base_of_v<std::exception, Common::SystemError>);
    bool caughtAsStandard = false;
    try {
        // The inner handler would take the object first if it derived from std::exception; as it
        // does not, the throw passes on to the outer one.
        try {
            throw Common::SystemError(u"f", 1, 1);
        } catch (const std::exception&) {
            caughtAsStandard = true;
        }
    } catch (const Common::SystemError& caught) {
        Common::SystemError copy = caught;
        EXPECT_EQ(copy.Message(), caught.Message());
    }
    EXPECT_FALSE(caughtAsStandard);
}

}  // namespace
