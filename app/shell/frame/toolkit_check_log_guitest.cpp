// A failed check of the toolkit in the program as it is built for users.
#include <gtest/gtest.h>
#include <wx/debug.h>

#include <string>

#include "app/shell/frame/toolkit_check_log.h"

namespace {

// Written to standard error (and the program's log), with where it failed and why, and the
// program goes on: no dialog waits for the user. The test program's own handler, which fails a
// test, stands again afterwards.
TEST(ToolkitCheckLog, AFailedCheckIsWrittenOutAndTheProgramGoesOn) {
#ifndef NDEBUG
    GTEST_SKIP() << "a debug build keeps the toolkit's dialog";
#endif
    const wxAssertHandler_t testsOwn = wxSetAssertHandler(nullptr);
    wxSetAssertHandler(testsOwn);
    LogToolkitChecks();
    testing::internal::CaptureStderr();
    wxFAIL_MSG("a check of this test");
    const std::string written = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(testsOwn);
    EXPECT_NE(written.find("vorla-pdf: toolkit check failed at "), std::string::npos) << written;
    EXPECT_NE(written.find("toolkit_check_log_guitest.cpp"), std::string::npos) << written;
    EXPECT_NE(written.find("(a check of this test)"), std::string::npos) << written;
}

}  // namespace
